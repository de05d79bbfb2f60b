/*
 * Brings a PostgreSQL database up to the schema version this program writes. PreparePostgresSchema
 * first refuses, using reads only, a database written by a newer version or one holding any table
 * outside jdrank's list. If the stored version is behind, Migrate applies the numbered SQL steps
 * in one transaction under an advisory lock and rewrites the version row. Last, it sets the
 * session's search path to jdrank. The version is read before the lock and again inside it, since
 * another program may migrate in between.
 */
#include "history/postgres_schema.h"

#include <array>
#include <string>

namespace jdrank::history {

namespace {

// Migration i takes the schema from version i to version i + 1. Append; never edit one.
constexpr std::array<const char*, kPostgresSchemaVersion> kMigrations = {
    R"sql(
CREATE TABLE jdrank.runs (
    id bigserial PRIMARY KEY,
    started_at timestamptz NOT NULL,
    finished_at timestamptz NOT NULL,
    keyword text NOT NULL,
    shop text NOT NULL,
    pages_asked integer NOT NULL,
    stop_on_hit boolean NOT NULL,
    complete boolean NOT NULL,
    best_rank integer,
    best_organic_rank integer,
    hits integer NOT NULL,
    worker text NOT NULL DEFAULT '',   -- host name and profile of the worker that read it
    watch_id bigint,                   -- the claim it finished: the pair and its due time
    due_at timestamptz
);
CREATE INDEX runs_by_pair ON jdrank.runs (keyword, shop, started_at);
CREATE INDEX runs_by_time ON jdrank.runs (started_at);
CREATE UNIQUE INDEX runs_once_per_due ON jdrank.runs (watch_id, due_at) WHERE watch_id IS NOT NULL;
CREATE TABLE jdrank.run_pages (
    run_id bigint NOT NULL REFERENCES jdrank.runs (id) ON DELETE CASCADE,
    page integer NOT NULL,
    status text NOT NULL,
    reason text NOT NULL,
    attempts integer NOT NULL,
    products integer NOT NULL,
    PRIMARY KEY (run_id, page)
);
CREATE TABLE jdrank.run_items (
    run_id bigint NOT NULL REFERENCES jdrank.runs (id) ON DELETE CASCADE,
    rank integer NOT NULL,
    page integer NOT NULL,
    position integer NOT NULL,
    organic_rank integer,
    ad boolean NOT NULL,
    hit boolean NOT NULL,
    shop text NOT NULL,
    shop_id text NOT NULL,
    shop_status text NOT NULL,
    price text NOT NULL,
    name text NOT NULL,
    link text NOT NULL,
    PRIMARY KEY (run_id, rank)
);
CREATE TABLE jdrank.watch (
    id bigserial PRIMARY KEY,
    keyword text NOT NULL,
    shop text NOT NULL,
    pages integer NOT NULL,
    due_at timestamptz NOT NULL DEFAULT now(),   -- 'infinity': not due again
    lease_until timestamptz,                     -- a worker's claim, while it lasts
    claimed_by text,
    claim_token bigint,
    UNIQUE (keyword, shop)
);
CREATE INDEX watch_by_due ON jdrank.watch (due_at);
CREATE SEQUENCE jdrank.claim_tokens;
CREATE TABLE jdrank.settings (
    name text PRIMARY KEY,
    value text NOT NULL
);
)sql",
    // What a run's pages were read with: the delivery region the site used, the browser and its
    // version, whether the session was logged in (1/0). Older runs are not known ('' and NULL).
    R"sql(
ALTER TABLE jdrank.runs ADD COLUMN region text NOT NULL DEFAULT '';
ALTER TABLE jdrank.runs ADD COLUMN browser text NOT NULL DEFAULT '';
ALTER TABLE jdrank.runs ADD COLUMN logged_in integer;
)sql",
    // Where a run's pages were read: "http" or "browser"; older runs are not known ('').
    R"sql(
ALTER TABLE jdrank.runs ADD COLUMN source text NOT NULL DEFAULT '';
)sql",
};

// Every table jdrank's schema may hold at this version.
constexpr const char* kOwnTables =
    "('schema_version', 'runs', 'run_pages', 'run_items', 'watch', 'settings')";

// A lock number of our own ("JDRK"): programs starting together take turns to migrate.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(1245991499)";

// Version 0 stands for a database without jdrank's version table, so migration then starts at step
// 0.
Result<int> StoredVersion(PgConnection& db) {
    // to_regclass yields NULL rather than an error for a missing table, so this works on an empty
    // database.
    auto exists = db.Query("SELECT to_regclass('jdrank.schema_version') IS NOT NULL");
    if (!exists)
        return Result<int>::Fail(exists.error());
    if (!exists->Bool(0, 0))
        return 0;
    auto version = db.Query("SELECT max(version) FROM jdrank.schema_version");
    if (!version)
        return Result<int>::Fail(version.error());
    // max over an empty table is NULL, which Int reads as 0.
    return static_cast<int>(version->Int(0, 0));
}

// Empty when jdrank may use the database; else why not. Reads only.
Result<std::string> Refusal(PgConnection& db) {
    auto version = StoredVersion(db);
    if (!version)
        return Result<std::string>::Fail(version.error());
    // The version check comes before the table check, so this message names the stored version.
    if (version.value() > kPostgresSchemaVersion)
        return std::string("数据库由更新版本的 jdrank 写入（结构版本 " +
                           std::to_string(version.value()) + "），本程序不能使用它");
    // Counts tables outside the system schemas that are not jdrank's own. An unknown table in the
    // jdrank schema, or one of these names in another schema, counts too; an empty database gives
    // 0 and passes.
    auto foreign =
        db.Query(std::string("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname "
                             "NOT IN ('pg_catalog', 'information_schema') AND NOT "
                             "(schemaname = 'jdrank' AND tablename IN ") +
                 kOwnTables + ")");
    if (!foreign)
        return Result<std::string>::Fail(foreign.error());
    if (foreign->Int(0, 0) > 0)
        return std::string(
            "数据库中有不属于 jdrank 的表，本程序不使用它（请为 jdrank 建一个空数据库）");
    return std::string();
}

Status Migrate(PgConnection& db) {
    // Each early return below leaves the transaction to PgTransaction's destructor, so the lock,
    // the schema creation and any partial migration roll back together.
    PgTransaction transaction(db);
    if (!transaction.Began())
        return transaction.Began();
    // The transaction-scoped lock is taken first and held until commit or rollback, so a second
    // program starting at the same time waits here; both CREATE statements are harmless for
    // whichever program comes second.
    for (const char* step :
         {kMigrationLock, "CREATE SCHEMA IF NOT EXISTS jdrank",
          "CREATE TABLE IF NOT EXISTS jdrank.schema_version (version integer NOT NULL)"}) {
        if (auto done = db.Execute(step); !done)
            return done;
    }
    // Another program may have migrated between our check and the lock.
    auto current = StoredVersion(db);
    if (!current)
        return Status::Fail(current.error());
    // Example: a stored version of 1 applies kMigrations[1], then kMigrations[2]. The array holds
    // kPostgresSchemaVersion steps, so each index from the stored version up is in range.
    for (int from = current.value(); from < kPostgresSchemaVersion; ++from) {
        if (auto applied = db.Execute(kMigrations[static_cast<std::size_t>(from)]); !applied)
            return Status::Fail("结构升级到版本 " + std::to_string(from + 1) + " 失败：" +
                                applied.error());
    }
    // The version table keeps one row, rewritten only when a step ran; a program that finds the
    // work already done commits without writing.
    if (current.value() < kPostgresSchemaVersion) {
        if (auto set = db.Query("DELETE FROM jdrank.schema_version"); !set)
            return Status::Fail(set.error());
        if (auto set = db.Query("INSERT INTO jdrank.schema_version (version) VALUES ($1)",
                                {PgInt(kPostgresSchemaVersion)});
            !set)
            return Status::Fail(set.error());
    }
    return transaction.Commit();
}

}  // namespace

Status PreparePostgresSchema(PgConnection& db) {
    auto refusal = Refusal(db);
    if (!refusal)
        return Status::Fail(refusal.error());
    if (!refusal->empty())
        return Status::Fail(refusal.value());
    // This read, outside the lock, only skips Migrate when nothing is due.
    if (auto version = StoredVersion(db); !version || version.value() < kPostgresSchemaVersion) {
        if (auto migrated = Migrate(db); !migrated)
            return migrated;
    }
    // The store's statements name tables such as runs and watch without a schema, so they rely on
    // this search path.
    return db.Execute("SET search_path TO jdrank");
}

}  // namespace jdrank::history
