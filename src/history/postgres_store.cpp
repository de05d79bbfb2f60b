/*
 * Keeps run history and a shared watch list in PostgreSQL for several workers. A run is written
 * with its pages and items, either inside a transaction or in one statement; summaries are read
 * back through a filter whose unset fields travel as NULL. Workers coordinate through lease fields
 * on watch rows. ClaimNext takes the earliest due pair under a new token, and Renew, Finish,
 * FinishInSteps and Release act only while the row still holds that token. Finishing also sets the
 * pair's next due time from the repeat-hours setting. Times cross the interface as Unix
 * milliseconds and are converted in SQL.
 */
#include "history/postgres_store.h"

#include <algorithm>
#include <charconv>

#include "history/pair_runs.h"
#include "history/postgres_schema.h"
#include "history/run_summary.h"
#include "history/store_factory.h"

namespace jdrank::history {

namespace {

// Unix milliseconds to and from timestamptz, exactly.
std::string TimeParam(int n) {
    // Example: TimeParam(4) turns the parameter value 1500 into 1.5 seconds after the epoch; only
    // the integer travels as a parameter.
    return "(timestamptz 'epoch' + $" + std::to_string(n) + "::bigint * interval '1 millisecond')";
}
// extract gives seconds with a fraction; multiplying by 1000 and casting to bigint turns them back
// into milliseconds.
std::string MsOf(const std::string& column) {
    return "(extract(epoch FROM " + column + ") * 1000)::bigint";
}

const std::string& SummaryColumns() {
    // Built once on first use. ReadSummary reads these columns by position, id at 0 to worker at
    // 16, so adding or reordering one here means changing its indices there.
    static const std::string columns = "id, " + MsOf("started_at") + ", " + MsOf("finished_at") +
                                       ", keyword, shop, pages_asked, complete, best_rank, "
                                       "best_organic_rank, hits, region, browser, logged_in, "
                                       "source, shop_id, sku, worker FROM runs";
    return columns;
}

// The logged_in column: 1, 0 or NULL (not known).
std::optional<bool> LoggedIn(std::optional<int> value) {
    // Any nonzero value reads as logged in.
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}
std::optional<int> LoggedInValue(std::optional<bool> loggedIn) {
    return loggedIn ? std::optional<int>(*loggedIn ? 1 : 0) : std::nullopt;
}

RunSummary ReadSummary(const PgRows& rows, int row) {
    // Indices follow SummaryColumns, not the field order: shop_id and sku sit near the end of the
    // SELECT, at 14 and 15.
    return {.id = rows.Int(row, 0),
            .startedAt = rows.Int(row, 1),
            .finishedAt = rows.Int(row, 2),
            .keyword = rows.Text(row, 3),
            .shop = rows.Text(row, 4),
            .shopId = rows.Text(row, 14),
            .sku = rows.Text(row, 15),
            .pagesAsked = static_cast<int>(rows.Int(row, 5)),
            .complete = rows.Bool(row, 6),
            .bestRank = rows.OptionalInt(row, 7),
            .bestOrganicRank = rows.OptionalInt(row, 8),
            .hits = static_cast<int>(rows.Int(row, 9)),
            .source = rows.Text(row, 13),
            .region = rows.Text(row, 10),
            .browser = rows.Text(row, 11),
            .loggedIn = LoggedIn(rows.OptionalInt(row, 12)),
            .worker = rows.Text(row, 16)};
}

// A watch pair from the columns keyword, shop, pages, region, shop_id, sku from `first` on.
WatchPair PairAt(const PgRows& rows, int row, int first) {
    // Positional, in WatchPair's member order; callers pass first = 1 after an id column, or 2
    // after id and token.
    return {rows.Text(row, first),
            rows.Text(row, first + 1),
            static_cast<int>(rows.Int(row, first + 2)),
            rows.Text(row, first + 3),
            rows.Text(row, first + 4),
            rows.Text(row, first + 5)};
}

// The pair's values as the watch list's statements take them, from $1.
std::vector<PgParam> PairValues(const WatchPair& pair) {
    // The order matches kInsertPair's $1 to $6; EditWatch appends the id as $7.
    return {pair.keyword, pair.shop, PgInt(pair.pages), pair.region, pair.shopId, pair.sku};
}

// The conflict target is the whole pair key, so a pair differing only in region, shop id or SKU is
// a new row; each caller appends its own conflict action.
constexpr const char* kInsertPair =
    "INSERT INTO watch (keyword, shop, pages, region, shop_id, sku) VALUES ($1, $2, $3, $4, $5, "
    "$6) ON CONFLICT (keyword, shop, region, shop_id, sku) ";

// "($1, $2, ...), ($k, ...)" for `rows` rows of `columns` values: the statement's text holds
// placeholders only.
std::string Placeholders(std::size_t rows, std::size_t columns) {
    // Example: Placeholders(2, 3) gives "($1, $2, $3), ($4, $5, $6)".
    std::string text;
    int n = 1;
    for (std::size_t row = 0; row < rows; ++row) {
        text += row ? ", (" : "(";
        for (std::size_t column = 0; column < columns; ++column)
            text += (column ? ", $" : "$") + std::to_string(n++);
        text += ')';
    }
    return text;
}

// Inserts rows of values in statements of up to 500 rows each.
Status InsertRows(PgConnection& db, const std::string& head, std::size_t columns,
                  const std::vector<PgParam>& values) {
    constexpr std::size_t kRowsPerStatement = 500;
    // `values` holds rows back to back, `columns` values per row; an empty vector runs no
    // statement.
    const std::size_t rows = values.size() / columns;
    for (std::size_t first = 0; first < rows; first += kRowsPerStatement) {
        // Example: 1200 rows make statements of 500, 500 and 200 rows. Each statement numbers from
        // $1 again, and 500 rows of 13 columns stay far below the parameter limit.
        const std::size_t count = std::min(kRowsPerStatement, rows - first);
        std::vector<PgParam> chunk(
            values.begin() + static_cast<std::ptrdiff_t>(first * columns),
            values.begin() + static_cast<std::ptrdiff_t>((first + count) * columns));
        if (auto done = db.Query(head + " VALUES " + Placeholders(count, columns), chunk); !done)
            return Status::Fail(done.error());
    }
    return Done{};
}

// "VALUES ($n::type, ...), ($k, ...)" for `rows` rows with the columns' types, numbered from
// `first`; the first row carries the casts that type the whole list.
std::string TypedValues(std::size_t rows, const std::vector<std::string>& types, int first) {
    // Example: TypedValues(2, {"integer", "text"}, 21) gives "VALUES ($21::integer, $22::text),
    // ($23, $24)". Untyped parameters in a bare VALUES list take their type from the first row's
    // casts.
    std::string text = "VALUES ";
    int n = first;
    for (std::size_t row = 0; row < rows; ++row) {
        text += row ? ", (" : "(";
        for (std::size_t column = 0; column < types.size(); ++column) {
            text += (column ? ", $" : "$") + std::to_string(n++);
            if (row == 0)
                text += "::" + types[column];
        }
        text += ')';
    }
    return text;
}

// The claim's end: its next due time after the repeat setting (counted from the due time served,
// never in the past), or never; `$name` is the setting's name.
std::string FinishedClaimSet(const std::string& name) {
    // due_at is the row's own, the due time the claim served. Example: due at 10:00, setting "6",
    // finished at 17:00 gives greatest(16:00, 17:00) = 17:00, so the pair is due again at once. A
    // missing setting, a value that is not 1 to 6 digits, or 0 leaves the CASE NULL, and COALESCE
    // then sets 'infinity'.
    return "lease_until = NULL, claimed_by = NULL, claim_token = NULL, due_at = COALESCE((SELECT "
           "CASE WHEN value ~ '^[0-9]{1,6}$' AND value::integer > 0 THEN greatest(due_at + "
           "value::integer * interval '1 hour', now()) END FROM settings WHERE name = " +
           name + "), 'infinity')";
}

// A run's values in rows: its pages, then its items, as the statements insert them.
std::vector<PgParam> PageValues(const RunRecord& run) {
    // Unlike InsertRun's rows, these carry no run id, because Finish's statement takes it from the
    // inserted run.
    std::vector<PgParam> values;
    for (const PageRecord& page : run.pages)
        for (PgParam value : {PgInt(page.page), PgParam(page.status), PgParam(page.reason),
                              PgInt(page.attempts), PgInt(page.products)})
            values.push_back(std::move(value));
    return values;
}

std::vector<PgParam> ItemValues(const RunRecord& run) {
    std::vector<PgParam> values;
    for (const ItemRecord& item : run.items)
        for (PgParam value : {PgInt(item.rank), PgInt(item.page), PgInt(item.position),
                              PgInt(item.organicRank), PgBool(item.ad), PgBool(item.hit),
                              PgParam(item.shop), PgParam(item.shopId), PgParam(item.shopStatus),
                              PgParam(item.price), PgParam(item.name), PgParam(item.link)})
            values.push_back(std::move(value));
    return values;
}

// The most values one statement may carry.
constexpr std::size_t kMaxParams = 65535;

}  // namespace

// Each failure message begins with the address as ShownAddress renders it.
Result<std::unique_ptr<PostgresStore>> PostgresStore::Open(const std::string& address) {
    using R = Result<std::unique_ptr<PostgresStore>>;
    const std::string failed = "无法打开共享数据库 " + ShownAddress(address) + "：";
    auto db = PgConnection::Open(address);
    if (!db)
        return R::Fail(failed + db.error());
    if (auto schema = PreparePostgresSchema(db.value()); !schema)
        return R::Fail(failed + schema.error());
    return std::unique_ptr<PostgresStore>(new PostgresStore(std::move(db.value())));
}

Result<std::int64_t> PostgresStore::InsertRun(const RunRecord& run, const std::string& worker,
                                              const Claim* claim) {
    using R = Result<std::int64_t>;
    // Best ranks and the hit count are stored as SummaryOf computes them, so run lists can be read
    // without loading items.
    const RunSummary summary = SummaryOf(run);
    // $12 and $13 tie the run to a claim. Without a claim both are NULL, which the partial unique
    // index on (watch_id, due_at) ignores; with one, a second run for the same watch row and due
    // time fails that index.
    auto inserted = db_.Query(
        "INSERT INTO runs (started_at, finished_at, keyword, shop, pages_asked, stop_on_hit, "
        "complete, best_rank, best_organic_rank, hits, worker, watch_id, due_at, region, browser, "
        "logged_in, source, shop_id, sku) VALUES (" +
            TimeParam(1) + ", " + TimeParam(2) + ", $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, " +
            "CASE WHEN $13::bigint IS NULL THEN NULL ELSE " + TimeParam(13) +
            " END, $14, $15, $16, $17, $18, $19) RETURNING id",
        {PgInt(run.startedAt), PgInt(run.finishedAt), run.keyword, run.shop, PgInt(run.pagesAsked),
         PgBool(run.stopOnHit), PgBool(run.complete), PgInt(summary.bestRank),
         PgInt(summary.bestOrganicRank), PgInt(summary.hits), worker,
         claim ? PgInt(claim->watchId) : std::nullopt, claim ? PgInt(claim->dueAt) : std::nullopt,
         run.region, run.browser, PgInt(LoggedInValue(run.loggedIn)), run.source, run.shopId,
         run.sku});
    if (!inserted)
        return R::Fail(inserted.error());
    // The returned id, as text, becomes the run_id of every page and item row.
    const std::int64_t id = inserted->Int(0, 0);
    const std::string runId = std::to_string(id);
    std::vector<PgParam> pages;
    for (const PageRecord& page : run.pages)
        for (PgParam value : {PgParam(runId), PgInt(page.page), PgParam(page.status),
                              PgParam(page.reason), PgInt(page.attempts), PgInt(page.products)})
            pages.push_back(std::move(value));
    // Pages and items go in later statements and InsertRun opens no transaction; both callers wrap
    // it in one, so a failure here also undoes the run row.
    if (auto done = InsertRows(
            db_, "INSERT INTO run_pages (run_id, page, status, reason, attempts, products)", 6,
            pages);
        !done)
        return R::Fail(done.error());
    std::vector<PgParam> items;
    for (const ItemRecord& item : run.items)
        for (PgParam value :
             {PgParam(runId), PgInt(item.rank), PgInt(item.page), PgInt(item.position),
              PgInt(item.organicRank), PgBool(item.ad), PgBool(item.hit), PgParam(item.shop),
              PgParam(item.shopId), PgParam(item.shopStatus), PgParam(item.price),
              PgParam(item.name), PgParam(item.link)})
            items.push_back(std::move(value));
    if (auto done = InsertRows(db_,
                               "INSERT INTO run_items (run_id, rank, page, position, organic_rank, "
                               "ad, hit, shop, shop_id, shop_status, price, name, link)",
                               13, items);
        !done)
        return R::Fail(done.error());
    return id;
}

Result<std::int64_t> PostgresStore::Record(const RunRecord& run) {
    using R = Result<std::int64_t>;
    // Any failure returns early and the transaction's destructor rolls back, so no run is left
    // without its pages or items.
    PgTransaction transaction(db_);
    if (!transaction.Began())
        return R::Fail("无法记录本次搜索：" + transaction.Began().error());
    // No worker name and no claim: a run recorded directly belongs to no watch row.
    auto id = InsertRun(run, "", nullptr);
    if (!id)
        return R::Fail("无法记录本次搜索：" + id.error());
    if (auto committed = transaction.Commit(); !committed)
        return R::Fail("无法记录本次搜索：" + committed.error());
    return id;
}

Result<RunRecord> PostgresStore::Run(std::int64_t id) {
    using R = Result<RunRecord>;
    // Positions differ from SummaryColumns: the times come first, and shop_id and sku come last,
    // at 11 and 12.
    auto head = db_.Query("SELECT " + MsOf("started_at") + ", " + MsOf("finished_at") +
                              ", keyword, shop, pages_asked, stop_on_hit, complete, region, "
                              "browser, logged_in, source, shop_id, sku FROM runs WHERE id = $1",
                          {PgInt(id)});
    if (!head)
        return R::Fail(head.error());
    if (head->Count() == 0)
        return R::Fail("没有编号为 " + std::to_string(id) + " 的记录");
    RunRecord run{.startedAt = head->Int(0, 0),
                  .finishedAt = head->Int(0, 1),
                  .keyword = head->Text(0, 2),
                  .shop = head->Text(0, 3),
                  .shopId = head->Text(0, 11),
                  .sku = head->Text(0, 12),
                  .pagesAsked = static_cast<int>(head->Int(0, 4)),
                  .stopOnHit = head->Bool(0, 5),
                  .complete = head->Bool(0, 6),
                  .source = head->Text(0, 10),
                  .region = head->Text(0, 7),
                  .browser = head->Text(0, 8),
                  .loggedIn = LoggedIn(head->OptionalInt(0, 9))};
    // Both queries run before either is checked; when both fail, the pages error is reported.
    auto pages = db_.Query(
        "SELECT page, status, reason, attempts, products FROM run_pages WHERE run_id = $1 ORDER "
        "BY page",
        {PgInt(id)});
    auto items = db_.Query(
        "SELECT rank, page, position, organic_rank, ad, hit, shop, shop_id, shop_status, price, "
        "name, link FROM run_items WHERE run_id = $1 ORDER BY rank",
        {PgInt(id)});
    if (!pages || !items)
        return R::Fail(pages ? items.error() : pages.error());
    for (int row = 0; row < pages->Count(); ++row)
        run.pages.push_back({.page = static_cast<int>(pages->Int(row, 0)),
                             .status = pages->Text(row, 1),
                             .reason = pages->Text(row, 2),
                             .attempts = static_cast<int>(pages->Int(row, 3)),
                             .products = static_cast<int>(pages->Int(row, 4))});
    for (int row = 0; row < items->Count(); ++row)
        run.items.push_back({.rank = static_cast<int>(items->Int(row, 0)),
                             .page = static_cast<int>(items->Int(row, 1)),
                             .position = static_cast<int>(items->Int(row, 2)),
                             .organicRank = items->OptionalInt(row, 3),
                             .ad = items->Bool(row, 4),
                             .hit = items->Bool(row, 5),
                             .shop = items->Text(row, 6),
                             .shopId = items->Text(row, 7),
                             .shopStatus = items->Text(row, 8),
                             .price = items->Text(row, 9),
                             .name = items->Text(row, 10),
                             .link = items->Text(row, 11)});
    return run;
}

Result<std::vector<RunSummary>> PostgresStore::Runs(const RunFilter& filter) {
    // Every matching run, oldest first.
    return RunsWhere(filter, false, nullptr);
}

Result<std::vector<RunSummary>> PostgresStore::RunsWhere(const RunFilter& filter, bool latest,
                                                         const RunSummary* before) {
    using R = Result<std::vector<RunSummary>>;
    // An unset filter field is passed as NULL and matches every run.
    std::string sql = "SELECT " + SummaryColumns() +
                      " WHERE ($1::text IS NULL OR keyword = $1) AND ($2::text IS NULL OR shop = "
                      "$2) AND ($3::text IS NULL OR shop_id = $3) AND ($4::text IS NULL OR sku = "
                      "$4) AND ($5::text IS NULL OR region = $5)";
    // The order matches $1 to $5; a region of "" is a value and matches only runs of unknown
    // region.
    std::vector<PgParam> params{filter.keyword, filter.shop, filter.shopId, filter.sku,
                                filter.region};
    // Keeps only complete runs strictly earlier in (started_at, id) order, the order
    // PreviousInRegion uses, so the `before` run itself never comes back.
    if (before) {
        sql += " AND complete AND (started_at < " + TimeParam(6) +
               " OR (started_at = " + TimeParam(6) + " AND id < $7))";
        params.push_back(PgInt(before->startedAt));
        params.push_back(PgInt(before->id));
    }
    // With `latest`, at most one row comes back, the newest match.
    sql += latest ? " ORDER BY started_at DESC, id DESC LIMIT 1" : " ORDER BY started_at, id";
    auto rows = db_.Query(sql, params);
    if (!rows)
        return R::Fail(rows.error());
    std::vector<RunSummary> runs;
    for (int row = 0; row < rows->Count(); ++row)
        runs.push_back(ReadSummary(rows.value(), row));
    return runs;
}

Result<std::int64_t> PostgresStore::RunCount() {
    auto rows = db_.Query("SELECT count(*) FROM runs");
    if (!rows)
        return Result<std::int64_t>::Fail(rows.error());
    return rows->Int(0, 0);
}

Result<std::vector<WatchEntry>> PostgresStore::WatchList() {
    using R = Result<std::vector<WatchEntry>>;
    auto rows =
        db_.Query("SELECT id, keyword, shop, pages, region, shop_id, sku FROM watch ORDER BY id");
    if (!rows)
        return R::Fail(rows.error());
    std::vector<WatchEntry> entries;
    for (int row = 0; row < rows->Count(); ++row)
        entries.push_back({rows->Int(row, 0), PairAt(rows.value(), row, 1)});
    return entries;
}

Result<std::int64_t> PostgresStore::Watch(const WatchPair& pair) {
    using R = Result<std::int64_t>;
    // DO UPDATE returns the row both on insert and on conflict, so the id is known either way; on
    // conflict only pages changes.
    auto rows =
        db_.Query(std::string(kInsertPair) + "DO UPDATE SET pages = excluded.pages RETURNING id",
                  PairValues(pair));
    if (!rows)
        return R::Fail("无法加入监控列表：" + rows.error());
    return rows->Int(0, 0);
}

Result<bool> PostgresStore::AddWatch(const WatchPair& pair) {
    auto rows = db_.Query(std::string(kInsertPair) + "DO NOTHING RETURNING id", PairValues(pair));
    if (!rows)
        return Result<bool>::Fail("无法加入监控列表：" + rows.error());
    // DO NOTHING returns no row on conflict, so 1 means added and 0 means the pair was already
    // watched.
    return rows->Count() == 1;
}

Status PostgresStore::EditWatch(std::int64_t id, const WatchPair& pair) {
    std::vector<PgParam> values = PairValues(pair);
    values.push_back(PgInt(id));
    auto rows = db_.Query(
        "UPDATE watch SET keyword = $1, shop = $2, pages = $3, region = $4, shop_id = $5, sku = $6 "
        "WHERE id = $7",
        values);
    // SQLSTATE 23505 here means the edited key collides with another row's pair.
    if (!rows)
        return Status::Fail("无法修改监控列表：" + (db_.LastState() == "23505"
                                                        ? std::string("监控列表中已有相同的组合")
                                                        : rows.error()));
    return Done{};
}

Status PostgresStore::Unwatch(std::int64_t id) {
    // An unknown id deletes nothing and still succeeds.
    auto rows = db_.Query("DELETE FROM watch WHERE id = $1", {PgInt(id)});
    if (!rows)
        return Status::Fail(rows.error());
    return Done{};
}

Result<std::vector<WatchStatus>> PostgresStore::WatchOverview() {
    using R = Result<std::vector<WatchStatus>>;
    auto entries = WatchList();
    if (!entries)
        return R::Fail(entries.error());
    std::vector<WatchStatus> statuses;
    // Per pair its latest run, then the previous complete run of that run's region.
    const auto first = [](std::vector<RunSummary>& runs) {
        return runs.empty() ? std::nullopt : std::optional(std::move(runs.front()));
    };
    for (const WatchEntry& entry : entries.value()) {
        // Two queries per entry: the pair's newest run, then the newest earlier complete run in
        // that run's own region.
        auto latest = RunsWhere(PairFilter(entry.pair), true, nullptr);
        if (!latest)
            return R::Fail(latest.error());
        std::vector<RunSummary> previous;
        if (!latest->empty()) {
            auto read =
                RunsWhere(ComparedFilter(entry.pair, latest->front()), true, &latest->front());
            if (!read)
                return R::Fail(read.error());
            previous = std::move(read.value());
        }
        // `first` moves the single row out; neither vector is read afterwards.
        statuses.push_back(StatusOf(entry, first(latest.value()), first(previous)));
    }
    return statuses;
}

Result<std::optional<std::string>> PostgresStore::Setting(std::string_view name) {
    using R = Result<std::optional<std::string>>;
    auto rows = db_.Query("SELECT value FROM settings WHERE name = $1", {std::string(name)});
    if (!rows)
        return R::Fail(rows.error());
    // An absent setting is a success holding nullopt, distinct from a failed query.
    if (rows->Count() == 0)
        return std::optional<std::string>();
    return std::optional(rows->Text(0, 0));
}

Status PostgresStore::SetSetting(std::string_view name, std::string_view value) {
    auto rows = db_.Query(
        "INSERT INTO settings (name, value) VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET "
        "value = excluded.value",
        {std::string(name), std::string(value)});
    if (!rows)
        return Status::Fail(rows.error());
    return Done{};
}

// A pair can be claimed when it is due and unleased, or its lease has run out; the earliest due
// time goes first, with id breaking ties. The token comes from a sequence, so each claim gets a
// new one and a worker holding an older token fails every token check.
Result<std::optional<Claim>> PostgresStore::ClaimNext(const std::string& worker,
                                                      std::chrono::seconds lease) {
    using R = Result<std::optional<Claim>>;
    // The row lock taken by FOR UPDATE lasts for this one statement; the lease fields keep the
    // claim afterwards. SKIP LOCKED lets workers claiming together take different pairs.
    auto rows = db_.Query(
        "WITH next AS (SELECT id FROM watch WHERE due_at <= now() AND (lease_until IS NULL OR "
        "lease_until <= now()) ORDER BY due_at, id LIMIT 1 FOR UPDATE SKIP LOCKED) "
        "UPDATE watch AS w SET lease_until = now() + $2::bigint * interval '1 second', "
        "claimed_by = $1, claim_token = nextval('claim_tokens') FROM next WHERE w.id = next.id "
        "RETURNING w.id, w.claim_token, w.keyword, w.shop, w.pages, w.region, w.shop_id, w.sku, " +
            MsOf("w.due_at"),
        {worker, PgInt(lease.count())});
    if (!rows)
        return R::Fail("无法领取任务：" + rows.error());
    if (rows->Count() == 0)
        return std::optional<Claim>();
    // Columns: id 0, token 1, pair 2 to 7, due time in milliseconds 8.
    return std::optional(Claim{.watchId = rows->Int(0, 0),
                               .pair = PairAt(rows.value(), 0, 2),
                               .token = rows->Int(0, 1),
                               .dueAt = rows->Int(0, 8)});
}

Result<bool> PostgresStore::Renew(const Claim& claim, std::chrono::seconds lease) {
    // The new lease counts from now, not from the old lease's end. A claim whose token was
    // replaced matches no row, and false is returned.
    auto rows = db_.Query(
        "UPDATE watch SET lease_until = now() + $3::bigint * interval '1 second' WHERE id = $1 "
        "AND claim_token = $2 RETURNING id",
        {PgInt(claim.watchId), PgInt(claim.token), PgInt(lease.count())});
    if (!rows)
        return Result<bool>::Fail("无法续租：" + rows.error());
    return rows->Count() == 1;
}

Result<std::int64_t> PostgresStore::Finish(const Claim& claim, const RunRecord& run,
                                           const std::string& worker) {
    using R = Result<std::int64_t>;
    const std::string failed = "无法记录本次搜索：";
    const std::string lost = "租约已失效，任务已被其他工作进程领取";
    std::vector<PgParam> params;
    const RunSummary summary = SummaryOf(run);
    for (PgParam value : {PgInt(claim.watchId),
                          PgInt(claim.token),
                          PgParam(std::string(kRepeatHoursSetting)),
                          PgInt(run.startedAt),
                          PgInt(run.finishedAt),
                          PgParam(run.keyword),
                          PgParam(run.shop),
                          PgInt(run.pagesAsked),
                          PgBool(run.stopOnHit),
                          PgBool(run.complete),
                          PgInt(summary.bestRank),
                          PgInt(summary.bestOrganicRank),
                          PgInt(summary.hits),
                          PgParam(worker),
                          PgParam(run.region),
                          PgParam(run.browser),
                          PgInt(LoggedInValue(run.loggedIn)),
                          PgParam(run.source),
                          PgParam(run.shopId),
                          PgParam(run.sku)})
        params.push_back(std::move(value));
    const std::vector<PgParam> pages = PageValues(run);
    const std::vector<PgParam> items = ItemValues(run);
    // There are 20 run values, plus 5 per page and 12 per item. Example: 5 pages and 5460 items
    // need 20 + 25 + 65520 = 65565 values, over the limit, so the run is written in steps.
    if (params.size() + pages.size() + items.size() > kMaxParams)
        return FinishInSteps(claim, run, worker);
    // One statement, so one round trip and one transaction: the claim is checked and locked,
    // the run with its pages and items is inserted, and the claim is finished; when the claim
    // is no longer ours nothing is inserted and no row comes back.
    std::string sql =
        "WITH held AS (SELECT id, due_at FROM watch WHERE id = $1 AND claim_token = $2 FOR "
        "UPDATE), run AS (INSERT INTO runs (started_at, finished_at, keyword, shop, pages_asked, "
        "stop_on_hit, complete, best_rank, best_organic_rank, hits, worker, watch_id, due_at, "
        "region, browser, logged_in, source, shop_id, sku) SELECT " +
        TimeParam(4) + ", " + TimeParam(5) +
        ", $6, $7, $8, $9, $10, $11, $12, $13, $14, held.id, held.due_at, $15, $16, $17::integer, "
        "$18, $19, $20 FROM held RETURNING id)";
    // Page and item placeholders are numbered after the 20 run values, from $21.
    int next = static_cast<int>(params.size()) + 1;
    // An empty list would leave a bare "VALUES " with no row, so its CTE is left out altogether.
    if (!run.pages.empty()) {
        sql +=
            ", pages AS (INSERT INTO run_pages (run_id, page, status, reason, attempts, "
            "products) SELECT run.id, v.* FROM run, (" +
            TypedValues(run.pages.size(), {"integer", "text", "text", "integer", "integer"}, next) +
            ") AS v)";
        next += static_cast<int>(pages.size());
        params.insert(params.end(), pages.begin(), pages.end());
    }
    if (!run.items.empty()) {
        sql +=
            ", items AS (INSERT INTO run_items (run_id, rank, page, position, organic_rank, "
            "ad, hit, shop, shop_id, shop_status, price, name, link) SELECT run.id, v.* FROM "
            "run, (" +
            TypedValues(run.items.size(),
                        {"integer", "integer", "integer", "integer", "boolean", "boolean", "text",
                         "text", "text", "text", "text", "text"},
                        next) +
            ") AS v)";
        params.insert(params.end(), items.begin(), items.end());
    }
    // Updates only the row found by held, so a lost claim changes nothing; here $3 carries the
    // setting name.
    sql += ", finished AS (UPDATE watch SET " + FinishedClaimSet("$3") +
           " WHERE id = (SELECT id FROM held)) SELECT id FROM run";
    auto rows = db_.Query(sql, params);
    if (!rows)
        return R::Fail(failed + rows.error());
    // No row means held found no watch row with this id and token.
    if (rows->Count() == 0)
        return R::Fail(failed + lost);
    return rows->Int(0, 0);
}

Result<std::int64_t> PostgresStore::FinishInSteps(const Claim& claim, const RunRecord& run,
                                                  const std::string& worker) {
    using R = Result<std::int64_t>;
    const std::string failed = "无法记录本次搜索：";
    // The same work as Finish, spread over several statements in one transaction.
    PgTransaction transaction(db_);
    if (!transaction.Began())
        return R::Fail(failed + transaction.Began().error());
    // The claim is still ours only while its token stands; the row lock holds it until commit.
    auto held = db_.Query("SELECT 1 FROM watch WHERE id = $1 AND claim_token = $2 FOR UPDATE",
                          {PgInt(claim.watchId), PgInt(claim.token)});
    if (!held)
        return R::Fail(failed + held.error());
    if (held->Count() == 0)
        return R::Fail(failed + "租约已失效，任务已被其他工作进程领取");
    // InsertRun stores claim->dueAt, the due time read at claiming, where Finish takes
    // held.due_at.
    auto id = InsertRun(run, worker, &claim);
    if (!id)
        return R::Fail(failed + id.error());
    // Here the setting name is $2, unlike Finish's $3.
    auto finished = db_.Query("UPDATE watch SET " + FinishedClaimSet("$2") + " WHERE id = $1",
                              {PgInt(claim.watchId), std::string(kRepeatHoursSetting)});
    if (!finished)
        return R::Fail(failed + finished.error());
    if (auto committed = transaction.Commit(); !committed)
        return R::Fail(failed + committed.error());
    return id;
}

Status PostgresStore::Release(const Claim& claim) {
    // due_at is kept, so a released pair that was due can be claimed again at once; a claim no
    // longer held matches no row and still succeeds.
    auto rows = db_.Query(
        "UPDATE watch SET lease_until = NULL, claimed_by = NULL, claim_token = NULL WHERE id = $1 "
        "AND claim_token = $2",
        {PgInt(claim.watchId), PgInt(claim.token)});
    if (!rows)
        return Status::Fail("无法释放任务：" + rows.error());
    return Done{};
}

Status PostgresStore::DueNow(std::chrono::seconds fresh) {
    // 'infinity' is also later than now, so pairs never due again become due too. Leased pairs,
    // and pairs with a run finished within `fresh` seconds, keep their due time.
    auto rows = db_.Query(
        "UPDATE watch SET due_at = now() WHERE due_at > now() AND (lease_until IS NULL OR "
        "lease_until <= now()) AND NOT EXISTS (SELECT 1 FROM runs WHERE runs.watch_id = watch.id "
        "AND runs.finished_at > now() - $1::bigint * interval '1 second')",
        {PgInt(fresh.count())});
    if (!rows)
        return Status::Fail(rows.error());
    return Done{};
}

Result<std::vector<HeldPair>> PostgresStore::Held() {
    using R = Result<std::vector<HeldPair>>;
    auto rows = db_.Query(
        "SELECT id, keyword, shop, pages, claimed_by FROM watch WHERE lease_until > now() ORDER "
        "BY id");
    if (!rows)
        return R::Fail(rows.error());
    std::vector<HeldPair> held;
    // Only keyword, shop and pages are read; the pair's other fields keep their defaults.
    for (int row = 0; row < rows->Count(); ++row)
        held.push_back(
            {.watchId = rows->Int(row, 0),
             .pair = {rows->Text(row, 1), rows->Text(row, 2), static_cast<int>(rows->Int(row, 3))},
             .worker = rows->Text(row, 4)});
    return held;
}

// Example: due at 10:00 with a lease until 10:05 counts as 10:05. A NULL lease_until fails the
// comparison, so due_at is used.
Result<std::optional<UnixMs>> PostgresStore::NextDue() {
    using R = Result<std::optional<UnixMs>>;
    // A claimed pair is due again when its lease runs out.
    auto rows = db_.Query(
        "SELECT " + MsOf("min(CASE WHEN lease_until > due_at THEN lease_until ELSE due_at END)") +
        " FROM watch WHERE due_at < 'infinity'");
    if (!rows)
        return R::Fail(rows.error());
    // With no pair left below 'infinity', min gives NULL, returned as nullopt.
    if (rows->Null(0, 0))
        return std::optional<UnixMs>();
    return std::optional<UnixMs>(rows->Int(0, 0));
}

}  // namespace jdrank::history
