#include "history/history_schema.h"

#include <array>
#include <string>

namespace jdrank::history {

namespace {

// Migration i takes the schema from version i to version i + 1. Append; never edit one.
constexpr std::array<const char*, kSchemaVersion> kMigrations = {
    R"sql(
CREATE TABLE runs (
    id INTEGER PRIMARY KEY,
    started_at INTEGER NOT NULL,   -- Unix ms, UTC
    finished_at INTEGER NOT NULL,
    keyword TEXT NOT NULL,
    shop TEXT NOT NULL,
    pages_asked INTEGER NOT NULL,
    stop_on_hit INTEGER NOT NULL,
    complete INTEGER NOT NULL,
    best_rank INTEGER,             -- NULL: no hit
    best_organic_rank INTEGER,
    hits INTEGER NOT NULL
);
CREATE INDEX runs_by_pair ON runs (keyword, shop, started_at);
CREATE INDEX runs_by_time ON runs (started_at);
CREATE TABLE run_pages (
    run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    page INTEGER NOT NULL,
    status TEXT NOT NULL,
    reason TEXT NOT NULL,
    attempts INTEGER NOT NULL,
    products INTEGER NOT NULL,
    PRIMARY KEY (run_id, page)
) WITHOUT ROWID;
CREATE TABLE run_items (
    run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    rank INTEGER NOT NULL,
    page INTEGER NOT NULL,
    position INTEGER NOT NULL,
    organic_rank INTEGER,
    ad INTEGER NOT NULL,
    hit INTEGER NOT NULL,
    shop TEXT NOT NULL,
    shop_id TEXT NOT NULL,
    shop_status TEXT NOT NULL,
    price TEXT NOT NULL,
    name TEXT NOT NULL,
    link TEXT NOT NULL,
    PRIMARY KEY (run_id, rank)
) WITHOUT ROWID;
CREATE TABLE watch (
    id INTEGER PRIMARY KEY,
    keyword TEXT NOT NULL,
    shop TEXT NOT NULL,
    pages INTEGER NOT NULL,
    UNIQUE (keyword, shop)
);
)sql",
    // A product's link and name and a shop's name and id repeat in every run that lists them:
    // each is stored once, and a run's rows keep references and what changes from run to run.
    R"sql(
CREATE TABLE shops (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    shop_id TEXT NOT NULL,
    UNIQUE (name, shop_id)
);
CREATE TABLE products (
    id INTEGER PRIMARY KEY,
    link TEXT NOT NULL,
    name TEXT NOT NULL
);
CREATE INDEX products_by_link ON products (link);
INSERT INTO shops (name, shop_id) SELECT DISTINCT shop, shop_id FROM run_items;
INSERT INTO products (link, name) SELECT DISTINCT link, name FROM run_items;
CREATE TABLE run_rows (
    run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    rank INTEGER NOT NULL,
    page INTEGER NOT NULL,
    position INTEGER NOT NULL,
    organic_rank INTEGER,
    ad INTEGER NOT NULL,
    hit INTEGER NOT NULL,
    product INTEGER NOT NULL REFERENCES products (id),
    shop INTEGER NOT NULL REFERENCES shops (id),
    shop_status TEXT NOT NULL,
    price TEXT NOT NULL,
    PRIMARY KEY (run_id, rank)
) WITHOUT ROWID;
INSERT INTO run_rows
SELECT i.run_id, i.rank, i.page, i.position, i.organic_rank, i.ad, i.hit, p.id, s.id,
       i.shop_status, i.price
FROM run_items AS i
JOIN products AS p ON p.link = i.link AND p.name = i.name
JOIN shops AS s ON s.name = i.shop AND s.shop_id = i.shop_id;
DROP TABLE run_items;
CREATE VIEW run_items AS
SELECT r.run_id, r.rank, r.page, r.position, r.organic_rank, r.ad, r.hit, s.name AS shop,
       s.shop_id, r.shop_status, r.price, p.name, p.link
FROM run_rows AS r JOIN products AS p ON p.id = r.product JOIN shops AS s ON s.id = r.shop;
)sql",
    // Settings every program sharing the store reads (the workers' repeat, the alert threshold).
    R"sql(
CREATE TABLE settings (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
) WITHOUT ROWID;
)sql",
    // What a run's pages were read with: the delivery region the site used, the browser and its
    // version, whether the session was logged in. Older runs are not known ('' and NULL).
    R"sql(
ALTER TABLE runs ADD COLUMN region TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN browser TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN logged_in INTEGER;
)sql",
    // Where a run's pages were read: "http" or "browser"; older runs are not known ('').
    R"sql(
ALTER TABLE runs ADD COLUMN source TEXT NOT NULL DEFAULT '';
)sql",
};

// The number a query of one integer returns.
Result<std::int64_t> QueryInt(Database& db, std::string_view sql) {
    auto statement = db.Prepare(sql);
    if (!statement)
        return Result<std::int64_t>::Fail(statement.error());
    auto row = statement->Step();
    if (!row)
        return Result<std::int64_t>::Fail(row.error());
    return row.value() ? statement->Int(0) : 0;
}

Result<int> UserVersion(Database& db) {
    auto version = QueryInt(db, "PRAGMA user_version");
    if (!version)
        return Result<int>::Fail(version.error());
    return static_cast<int>(version.value());
}

// What the file's header and catalogue say about it, read before anything is changed.
struct FileMarks {
    std::int64_t applicationId = 0;
    int version = 0;
    std::int64_t objects = 0;       // tables, indexes, views, triggers
    std::int64_t jdrankTables = 0;  // of runs, run_pages, run_items (a view since 2), watch
};

Result<FileMarks> ReadMarks(Database& db) {
    auto id = QueryInt(db, "PRAGMA application_id");
    auto version = UserVersion(db);
    auto objects = QueryInt(db, "SELECT count(*) FROM sqlite_master");
    auto tables =
        QueryInt(db,
                 "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name IN "
                 "('runs', 'run_pages', 'run_items', 'watch')");
    for (const auto* read : {&id, &objects, &tables})
        if (!*read)
            return Result<FileMarks>::Fail(read->error());
    if (!version)
        return Result<FileMarks>::Fail(version.error());
    return FileMarks{id.value(), version.value(), objects.value(), tables.value()};
}

// Empty when jdrank may use the file; else why not.
std::string Refusal(const FileMarks& marks) {
    const bool empty = marks.applicationId == 0 && marks.version == 0 && marks.objects == 0;
    const bool ours = marks.applicationId == kApplicationId ||
                      (marks.applicationId == 0 && marks.version > 0 && marks.jdrankTables == 4);
    if (!empty && !ours)
        return "不是 jdrank 的历史记录文件 (属于别的程序)";
    if (marks.version < 0)
        return "未知的数据结构版本 " + std::to_string(marks.version);
    if (marks.version > kSchemaVersion)
        return "历史记录文件由更新版本的 jdrank 写入 (数据结构版本 " +
               std::to_string(marks.version) + ")";
    return {};
}

Status Migrate(Database& db, int from) {
    Transaction transaction(db);
    if (!transaction.Began())
        return transaction.Began();
    // Another program may have migrated between our read and the lock.
    auto current = UserVersion(db);
    if (!current)
        return Status::Fail(current.error());
    if (current.value() != from)
        return transaction.Commit();
    if (auto applied = db.Execute(kMigrations[static_cast<std::size_t>(from)]); !applied)
        return applied;
    if (auto set = db.Execute("PRAGMA user_version = " + std::to_string(from + 1)); !set)
        return set;
    return transaction.Commit();
}

}  // namespace

Status PrepareSchema(Database& db) {
    auto marks = ReadMarks(db);
    if (!marks)
        return Status::Fail(marks.error());
    if (const std::string refusal = Refusal(marks.value()); !refusal.empty())
        return Status::Fail(refusal);
    if (db.ReadOnly()) {
        if (marks->version != kSchemaVersion)
            return Status::Fail(std::string(kSchemaNeedsUpgrade));
        return Done{};
    }
    // WAL lets a reader (the window) see the last committed runs while a batch writes.
    for (const char* setting :
         {"PRAGMA journal_mode = WAL", "PRAGMA foreign_keys = ON", "PRAGMA synchronous = NORMAL"}) {
        if (auto set = db.Execute(setting); !set)
            return set;
    }
    for (int from = marks->version; from < kSchemaVersion; ++from) {
        if (auto migrated = Migrate(db, from); !migrated)
            return Status::Fail("升级到数据结构版本 " + std::to_string(from + 1) +
                                " 失败: " + migrated.error());
    }
    if (marks->applicationId != kApplicationId) {
        if (auto marked = db.Execute("PRAGMA application_id = " + std::to_string(kApplicationId));
            !marked)
            return marked;
    }
    return Done{};
}

}  // namespace jdrank::history
