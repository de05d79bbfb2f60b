/*
 * Stores and reads back search runs, their pages and item rows, the watch list and named settings
 * in one SQLite file. Every public call asks Impl::Connect for a fresh connection, then hands it
 * to a helper here, such as RecordOn, RunsOn, WatchListOn or InsertWatch, and drops it on return.
 * RecordOn writes a run, its pages and its rows in one transaction. Each row names its shop and
 * product by id, which References looks up or adds. Reads step their prepared statements through
 * EachRow and map the columns into the RunSummary, RunRecord and WatchEntry types.
 */
#include "history/history_store.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "history/history_schema.h"
#include "history/pair_runs.h"
#include "history/run_summary.h"
#include "history/sqlite_db.h"

namespace jdrank::history {

namespace {

// ReadSummary reads these columns by position, so the order here must match its indexes: shop_id
// is column 14 and sku is 15. RunsOn appends its WHERE clause right after the table name.
constexpr std::string_view kSummaryColumns =
    "id, started_at, finished_at, keyword, shop, pages_asked, complete, best_rank, "
    "best_organic_rank, hits, region, browser, logged_in, source, shop_id, sku FROM runs";

// A NULL column gives none, 0 gives false and any other integer gives true.
std::optional<bool> OptionalFlag(const Statement& row, int column) {
    const auto value = row.OptionalInt(column);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

// The inverse of OptionalFlag for binding: true gives 1, false gives 0, and none stays none.
std::optional<int> FlagValue(const std::optional<bool>& flag) {
    return flag ? std::optional<int>(*flag ? 1 : 0) : std::nullopt;
}

// Fields are listed in RunSummary's declaration order, not column order, so the indexes jump
// around. `worker` is not a column here and keeps its default.
RunSummary ReadSummary(const Statement& row) {
    return {.id = row.Int(0),
            .startedAt = row.Int(1),
            .finishedAt = row.Int(2),
            .keyword = row.Text(3),
            .shop = row.Text(4),
            .shopId = row.Text(14),
            .sku = row.Text(15),
            .pagesAsked = static_cast<int>(row.Int(5)),
            .complete = row.Int(6) != 0,
            .bestRank = row.OptionalInt(7),
            .bestOrganicRank = row.OptionalInt(8),
            .hits = static_cast<int>(row.Int(9)),
            .source = row.Text(13),
            .region = row.Text(10),
            .browser = row.Text(11),
            .loggedIn = OptionalFlag(row, 12)};
}

// Steps through every row, calling `read` for each.
template <typename Read>
Status EachRow(Statement& statement, Read read) {
    // Step gives an error, false once the rows are done, or true while the statement stands on a
    // row.
    for (;;) {
        auto row = statement.Step();
        // Both exits reset the statement, so it can be bound and stepped again after an error as
        // well as after success.
        if (!row) {
            statement.Reset();
            return Status::Fail(row.error());
        }
        if (!row.value())
            break;
        read(statement);
    }
    statement.Reset();
    return Done{};
}

// The id of the row holding (a, b), added when there is none yet: shops and products are
// stored once and referenced by every run that lists them.
Result<std::int64_t> IdOf(Database& db, Statement& find, Statement& insert, std::string_view a,
                          std::string_view b) {
    using R = Result<std::int64_t>;
    // (a, b) is (name, shop_id) for shops and (link, name) for products. The product lookup takes
    // the lowest matching id.
    auto found = find.Bind(1, a).Bind(2, b).Step();
    if (!found) {
        find.Reset();
        return R::Fail(found.error());
    }
    if (found.value()) {
        const std::int64_t id = find.Int(0);
        find.Reset();
        return id;
    }
    // The lookup is reset before the insert, so it holds no open read on the table while the row
    // is added.
    find.Reset();
    if (auto added = insert.Bind(1, a).Bind(2, b).Run(); !added)
        return R::Fail(added.error());
    // LastInsertId is read right after the insert and before any other insert, so it is the row
    // just added.
    return db.LastInsertId();
}

// The shop and product references of one recording. The ids are looked up in the file within
// the recording's transaction and remembered for that recording only, so another process that
// writes the same file never leaves a stale id behind.
class References {
  public:
    // Prepare failures are kept in the Result members rather than reported here. Ready must be
    // checked before Of dereferences them.
    explicit References(Database& db)
        : db_(db),
          findShop_(db.Prepare("SELECT id FROM shops WHERE name = ?1 AND shop_id = ?2")),
          insertShop_(db.Prepare("INSERT INTO shops (name, shop_id) VALUES (?1, ?2)")),
          findProduct_(db.Prepare(
              "SELECT id FROM products WHERE link = ?1 AND name = ?2 ORDER BY id LIMIT 1")),
          insertProduct_(db.Prepare("INSERT INTO products (link, name) VALUES (?1, ?2)")) {}

    // The first statement that failed to prepare gives the error.
    Status Ready() const {
        for (const auto* statement : {&findShop_, &insertShop_, &findProduct_, &insertProduct_})
            if (!*statement)
                return Status::Fail(statement->error());
        return Done{};
    }

    // The shop and product ids of an item, in that order.
    Result<std::pair<std::int64_t, std::int64_t>> Of(const ItemRecord& item) {
        using R = Result<std::pair<std::int64_t, std::int64_t>>;
        // The shop is resolved before the product. A shop failure returns at once, so no product
        // row is looked up or added.
        auto shop = Id(shops_, *findShop_, *insertShop_, item.shop, item.shopId);
        if (!shop)
            return R::Fail(shop.error());
        auto product = Id(products_, *findProduct_, *insertProduct_, item.link, item.name);
        if (!product)
            return R::Fail(product.error());
        return std::pair{shop.value(), product.value()};
    }

  private:
    using Key = std::pair<std::string, std::string>;

    // Only successful ids are cached. A failed lookup is tried again by the next item with the
    // same key.
    Result<std::int64_t> Id(std::map<Key, std::int64_t>& known, Statement& find, Statement& insert,
                            const std::string& a, const std::string& b) {
        Key key{a, b};
        if (auto found = known.find(key); found != known.end())
            return found->second;
        auto id = IdOf(db_, find, insert, a, b);
        if (id)
            known.emplace(std::move(key), id.value());
        return id;
    }

    Database& db_;
    // Declared after db_, so db_ is already bound when the initializer list prepares these.
    Result<Statement> findShop_, insertShop_, findProduct_, insertProduct_;
    std::map<Key, std::int64_t> shops_, products_;
};

}  // namespace

// The settings one HistoryStore keeps between calls. No connection outlives a call.
struct HistoryStore::Impl {
    std::string path;
    std::chrono::milliseconds busyTimeout;
    ConnectionAccess access;

    // A connection for one call, to a file checked to be jdrank's with its schema up to date.
    Result<Database> Connect() const {
        // A failed open is returned as it is. A schema failure replaces the open connection with
        // its error.
        auto db = Database::Open(path, busyTimeout, access);
        if (!db)
            return db;
        if (auto schema = PrepareSchema(db.value()); !schema)
            return Result<Database>::Fail(schema.error());
        return db;
    }
};

namespace {

// Writes one run inside a transaction and returns the new run's id. Every failure returns before
// Commit, so only a run written whole is committed.
Result<std::int64_t> RecordOn(Database& db, const RunRecord& run) {
    using R = Result<std::int64_t>;
    // A transaction that failed to begin is reported before any statement is prepared.
    Transaction transaction(db);
    if (!transaction.Began())
        return R::Fail(transaction.Began().error());
    auto insertRun = db.Prepare(
        "INSERT INTO runs (started_at, finished_at, keyword, shop, pages_asked, stop_on_hit, "
        "complete, best_rank, best_organic_rank, hits, region, browser, logged_in, source, "
        "shop_id, "
        "sku) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    auto insertPage = db.Prepare(
        "INSERT INTO run_pages (run_id, page, status, reason, attempts, products) VALUES (?1, "
        "?2, ?3, ?4, ?5, ?6)");
    auto insertItem = db.Prepare(
        "INSERT INTO run_rows (run_id, rank, page, position, organic_rank, ad, hit, product, "
        "shop, shop_status, price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // All statements are prepared before the first insert, so a bad statement fails the call
    // without writing anything.
    for (const auto* statement : {&insertRun, &insertPage, &insertItem})
        if (!*statement)
            return R::Fail(statement->error());
    References references(db);
    if (auto ready = references.Ready(); !ready)
        return R::Fail(ready.error());
    // Best ranks and the hit count are derived from the run once and stored on its runs row.
    // ReadSummary then needs no scan of the item rows.
    const RunSummary summary = SummaryOf(run);
    auto inserted = insertRun->Bind(1, run.startedAt)
                        .Bind(2, run.finishedAt)
                        .Bind(3, run.keyword)
                        .Bind(4, run.shop)
                        .Bind(5, std::int64_t{run.pagesAsked})
                        .Bind(6, std::int64_t{run.stopOnHit})
                        .Bind(7, std::int64_t{run.complete})
                        .Bind(8, summary.bestRank)
                        .Bind(9, summary.bestOrganicRank)
                        .Bind(10, std::int64_t{summary.hits})
                        .Bind(11, run.region)
                        .Bind(12, run.browser)
                        .Bind(13, FlagValue(run.loggedIn))
                        .Bind(14, run.source)
                        .Bind(15, run.shopId)
                        .Bind(16, run.sku)
                        .Run();
    if (!inserted)
        return R::Fail(inserted.error());
    // Taken before the page and item inserts, because each of those changes the last insert id.
    const std::int64_t id = db.LastInsertId();
    for (const PageRecord& page : run.pages) {
        auto done = insertPage->Bind(1, id)
                        .Bind(2, std::int64_t{page.page})
                        .Bind(3, page.status)
                        .Bind(4, page.reason)
                        .Bind(5, std::int64_t{page.attempts})
                        .Bind(6, std::int64_t{page.products})
                        .Run();
        if (!done)
            return R::Fail("第 " + std::to_string(page.page) + " 页: " + done.error());
    }
    // Item errors are prefixed with the item's rank, just as page errors name the page number.
    for (const ItemRecord& item : run.items) {
        auto ids = references.Of(item);
        if (!ids)
            return R::Fail("排名 " + std::to_string(item.rank) + " 的商品: " + ids.error());
        // `ids` is (shop id, product id), so the product goes to column 8 and the shop to column
        // 9, the reverse of the pair's order.
        auto done = insertItem->Bind(1, id)
                        .Bind(2, std::int64_t{item.rank})
                        .Bind(3, std::int64_t{item.page})
                        .Bind(4, std::int64_t{item.position})
                        .Bind(5, item.organicRank)
                        .Bind(6, std::int64_t{item.ad})
                        .Bind(7, std::int64_t{item.hit})
                        .Bind(8, ids->second)
                        .Bind(9, ids->first)
                        .Bind(10, item.shopStatus)
                        .Bind(11, item.price)
                        .Run();
        if (!done)
            return R::Fail("排名 " + std::to_string(item.rank) + " 的商品: " + done.error());
    }
    if (auto committed = transaction.Commit(); !committed)
        return R::Fail(committed.error());
    return id;
}

// Runs matching the filter, oldest first; with `latest` only the latest one, and with `before`
// too only complete runs that started before it. Only the fields set are in the statement, so
// that the index on keyword and shop serves a pair's runs.
Result<std::vector<RunSummary>> RunsOn(Database& db, const RunFilter& filter, bool latest = false,
                                       const RunSummary* before = nullptr) {
    using R = Result<std::vector<RunSummary>>;
    // Each field's parameter number is its index plus 1, whether or not the field is set. Unset
    // fields leave gaps in the numbering, and `before` takes ?6 and ?7. For example, keyword and
    // region set give "WHERE 1 AND keyword = ?1 AND region = ?5".
    const std::pair<const std::optional<std::string>*, const char*> fields[] = {
        {&filter.keyword, "keyword"},
        {&filter.shop, "shop"},
        {&filter.shopId, "shop_id"},
        {&filter.sku, "sku"},
        {&filter.region, "region"}};
    // "WHERE 1" lets each condition be appended with " AND " whether or not one came before.
    std::string sql = "SELECT " + std::string(kSummaryColumns) + " WHERE 1";
    for (std::size_t i = 0; i < std::size(fields); ++i)
        if (*fields[i].first)
            sql += std::string(" AND ") + fields[i].second + " = ?" + std::to_string(i + 1);
    // Runs that started in the same millisecond are told apart by id, the same tie-break both
    // ORDER BY clauses use.
    if (before)
        sql += " AND complete = 1 AND (started_at < ?6 OR (started_at = ?6 AND id < ?7))";
    // The order must match the `before` comparison, so that the previous run found is the one just
    // before in this order.
    sql += latest ? " ORDER BY started_at DESC, id DESC LIMIT 1" : " ORDER BY started_at, id";
    auto statement = db.Prepare(sql);
    if (!statement)
        return R::Fail(statement.error());
    // Parameters are bound after Prepare succeeds. The order of Bind calls does not matter because
    // every parameter is numbered.
    if (before)
        statement->Bind(6, before->startedAt).Bind(7, before->id);
    for (std::size_t i = 0; i < std::size(fields); ++i)
        if (*fields[i].first)
            statement->Bind(static_cast<int>(i + 1), **fields[i].first);
    std::vector<RunSummary> runs;
    auto read = EachRow(statement.value(),
                        [&runs](const Statement& row) { runs.push_back(ReadSummary(row)); });
    if (!read)
        return R::Fail(read.error());
    return runs;
}

// Entries come back in id order, which is the order in which pairs were added.
Result<std::vector<WatchEntry>> WatchListOn(Database& db) {
    using R = Result<std::vector<WatchEntry>>;
    auto statement =
        db.Prepare("SELECT id, keyword, shop, pages, region, shop_id, sku FROM watch ORDER BY id");
    if (!statement)
        return R::Fail(statement.error());
    std::vector<WatchEntry> entries;
    auto read = EachRow(statement.value(), [&entries](const Statement& row) {
        entries.push_back({row.Int(0),
                           {row.Text(1), row.Text(2), static_cast<int>(row.Int(3)), row.Text(4),
                            row.Text(5), row.Text(6)}});
    });
    if (!read)
        return R::Fail(read.error());
    return entries;
}

}  // namespace

HistoryStore::HistoryStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HistoryStore::~HistoryStore() = default;
HistoryStore::HistoryStore(HistoryStore&&) noexcept = default;
HistoryStore& HistoryStore::operator=(HistoryStore&&) noexcept = default;

Result<HistoryStore> HistoryStore::Open(const std::string& path,
                                        std::chrono::milliseconds busyTimeout,
                                        ConnectionAccess access) {
    // Impl is built first so that the store and the check below use the same path, timeout and
    // access.
    auto impl = std::make_unique<Impl>(Impl{path, busyTimeout, access});
    // Checked (and created) now, so that a bad file is named at once; closed again at once.
    auto db = impl->Connect();
    // Only a read-only open that failed because the schema is old gets a writable retry. Any other
    // error is reported as it is.
    if (!db && access.readOnly && db.error() == kSchemaNeedsUpgrade) {
        // An older file is brought up to date through one connection that may write.
        const Impl upgrade{path, busyTimeout, {.readOnly = false, .stop = access.stop}};
        if (auto upgraded = upgrade.Connect(); !upgraded)
            db = std::move(upgraded);
        else
            db = impl->Connect();
    }
    if (!db)
        return Result<HistoryStore>::Fail("无法打开历史记录文件 " + path + ": " + db.error());
    return HistoryStore(std::move(impl));
}

Result<std::int64_t> HistoryStore::Record(const RunRecord& run) {
    using R = Result<std::int64_t>;
    auto db = impl_->Connect();
    // A connection error and a recording error both get the same prefix.
    auto id = db ? RecordOn(db.value(), run) : R::Fail(db.error());
    if (!id)
        return R::Fail("无法记录本次搜索: " + id.error());
    return id;
}

Result<RunRecord> HistoryStore::Run(std::int64_t id) {
    using R = Result<RunRecord>;
    auto db = impl_->Connect();
    if (!db)
        return R::Fail(db.error());
    auto head = db->Prepare(
        "SELECT started_at, finished_at, keyword, shop, pages_asked, stop_on_hit, complete, "
        "region, browser, logged_in, source, shop_id, sku FROM runs WHERE id = ?1");
    if (!head)
        return R::Fail(head.error());
    // The head statement is stepped directly, not through EachRow, since it reads at most one row
    // by id.
    auto found = head->Bind(1, id).Step();
    if (!found)
        return R::Fail(found.error());
    // An unknown id is a failure, not an empty record.
    if (!found.value())
        return R::Fail("没有编号为 " + std::to_string(id) + " 的搜索记录");
    RunRecord run{.startedAt = head->Int(0),
                  .finishedAt = head->Int(1),
                  .keyword = head->Text(2),
                  .shop = head->Text(3),
                  .shopId = head->Text(11),
                  .sku = head->Text(12),
                  .pagesAsked = static_cast<int>(head->Int(4)),
                  .stopOnHit = head->Int(5) != 0,
                  .complete = head->Int(6) != 0,
                  .source = head->Text(10),
                  .region = head->Text(7),
                  .browser = head->Text(8),
                  .loggedIn = OptionalFlag(head.value(), 9)};
    auto pages = db->Prepare(
        "SELECT page, status, reason, attempts, products FROM run_pages WHERE run_id = ?1 ORDER "
        "BY page");
    auto items = db->Prepare(
        "SELECT rank, page, position, organic_rank, ad, hit, shop, shop_id, shop_status, price, "
        "name, link FROM run_items WHERE run_id = ?1 ORDER BY rank");
    // When both failed to prepare, the pages error is reported.
    if (!pages || !items)
        return R::Fail(pages ? items.error() : pages.error());
    auto readPages = EachRow(pages->Bind(1, id), [&run](const Statement& row) {
        run.pages.push_back({.page = static_cast<int>(row.Int(0)),
                             .status = row.Text(1),
                             .reason = row.Text(2),
                             .attempts = static_cast<int>(row.Int(3)),
                             .products = static_cast<int>(row.Int(4))});
    });
    auto readItems = EachRow(items->Bind(1, id), [&run](const Statement& row) {
        run.items.push_back({.rank = static_cast<int>(row.Int(0)),
                             .page = static_cast<int>(row.Int(1)),
                             .position = static_cast<int>(row.Int(2)),
                             .organicRank = row.OptionalInt(3),
                             .ad = row.Int(4) != 0,
                             .hit = row.Int(5) != 0,
                             .shop = row.Text(6),
                             .shopId = row.Text(7),
                             .shopStatus = row.Text(8),
                             .price = row.Text(9),
                             .name = row.Text(10),
                             .link = row.Text(11)});
    });
    if (!readPages || !readItems)
        return R::Fail(readPages ? readItems.error() : readPages.error());
    return run;
}

Result<std::vector<RunSummary>> HistoryStore::Runs(const RunFilter& filter) {
    auto db = impl_->Connect();
    if (!db)
        return Result<std::vector<RunSummary>>::Fail(db.error());
    return RunsOn(db.value(), filter);
}

// count(*) always yields one row. A missing row is reported through the connection's last error.
Result<std::int64_t> HistoryStore::RunCount() {
    using R = Result<std::int64_t>;
    auto db = impl_->Connect();
    if (!db)
        return R::Fail(db.error());
    auto statement = db->Prepare("SELECT count(*) FROM runs");
    if (!statement)
        return R::Fail(statement.error());
    auto row = statement->Step();
    if (!row || !row.value())
        return R::Fail(row ? db->LastError() : row.error());
    const std::int64_t count = statement->Int(0);
    statement->Reset();
    return count;
}

Result<std::vector<WatchEntry>> HistoryStore::WatchList() {
    auto db = impl_->Connect();
    if (!db)
        return Result<std::vector<WatchEntry>>::Fail(db.error());
    return WatchListOn(db.value());
}

namespace {

// Inserts the pair into the watch list; `onConflict` says what a pair already listed gets. The
// id of the row written, none when nothing was.
Result<std::optional<std::int64_t>> InsertWatch(Database& db, const WatchPair& pair,
                                                std::string_view onConflict) {
    using R = Result<std::optional<std::int64_t>>;
    // RETURNING id yields a row when the pair is inserted, and also when DO UPDATE changes an
    // existing pair. DO NOTHING on a listed pair yields no row.
    auto statement = db.Prepare(
        "INSERT INTO watch (keyword, shop, pages, region, shop_id, sku) VALUES (?1, ?2, ?3, ?4, "
        "?5, ?6) ON CONFLICT (keyword, shop, region, shop_id, sku) " +
        std::string(onConflict) + " RETURNING id");
    if (!statement)
        return R::Fail(statement.error());
    auto row = statement->Bind(1, pair.keyword)
                   .Bind(2, pair.shop)
                   .Bind(3, std::int64_t{pair.pages})
                   .Bind(4, pair.region)
                   .Bind(5, pair.shopId)
                   .Bind(6, pair.sku)
                   .Step();
    if (!row)
        return R::Fail("无法加入监控列表: " + row.error());
    // No row becomes none, which is how AddWatch tells that the pair was already listed.
    const auto id = row.value() ? std::optional(statement->Int(0)) : std::nullopt;
    statement->Reset();
    return id;
}

}  // namespace

Result<std::int64_t> HistoryStore::Watch(const WatchPair& pair) {
    using R = Result<std::int64_t>;
    auto db = impl_->Connect();
    if (!db)
        return R::Fail("无法加入监控列表: " + db.error());
    // With DO UPDATE a listed pair is updated and returned, so no row here means the write failed.
    auto id = InsertWatch(*db, pair, "DO UPDATE SET pages = excluded.pages");
    if (!id)
        return R::Fail(id.error());
    if (!id.value())
        return R::Fail("无法加入监控列表: " + db->LastError());
    return *id.value();
}

Result<bool> HistoryStore::AddWatch(const WatchPair& pair) {
    using R = Result<bool>;
    auto db = impl_->Connect();
    if (!db)
        return R::Fail("无法加入监控列表: " + db.error());
    // True only when a new pair was inserted. A pair already listed is left unchanged and gives
    // false.
    auto id = InsertWatch(*db, pair, "DO NOTHING");
    if (!id)
        return R::Fail(id.error());
    return id.value().has_value();
}

Status HistoryStore::EditWatch(std::int64_t id, const WatchPair& pair) {
    auto db = impl_->Connect();
    if (!db)
        return Status::Fail("无法修改监控列表: " + db.error());
    // The id is parameter ?4, between pages and region. The bind numbers below follow that layout.
    auto statement = db->Prepare(
        "UPDATE watch SET keyword = ?1, shop = ?2, pages = ?3, region = ?5, shop_id = "
        "?6, sku = ?7 WHERE id = ?4");
    if (!statement)
        return Status::Fail(statement.error());
    auto done = statement->Bind(1, pair.keyword)
                    .Bind(2, pair.shop)
                    .Bind(3, std::int64_t{pair.pages})
                    .Bind(4, id)
                    .Bind(5, pair.region)
                    .Bind(6, pair.shopId)
                    .Bind(7, pair.sku)
                    .Run();
    if (!done)
        return Status::Fail("无法修改监控列表: " + done.error());
    return Done{};
}

Status HistoryStore::Unwatch(std::int64_t id) {
    auto db = impl_->Connect();
    if (!db)
        return Status::Fail(db.error());
    auto statement = db->Prepare("DELETE FROM watch WHERE id = ?1");
    if (!statement)
        return Status::Fail(statement.error());
    return statement->Bind(1, id).Run();
}

Result<std::vector<WatchStatus>> HistoryStore::WatchOverview() {
    using R = Result<std::vector<WatchStatus>>;
    auto db = impl_->Connect();
    if (!db)
        return R::Fail(db.error());
    auto entries = WatchListOn(db.value());
    if (!entries)
        return R::Fail(entries.error());
    std::vector<WatchStatus> statuses;
    // Per pair its latest run, then the previous complete run of that run's region.
    const auto first = [](std::vector<RunSummary>& runs) {
        return runs.empty() ? std::nullopt : std::optional(std::move(runs.front()));
    };
    for (const WatchEntry& entry : entries.value()) {
        // The pair's latest run, complete or not, is fetched on its own with LIMIT 1.
        auto latest = RunsOn(db.value(), PairFilter(entry.pair), true);
        if (!latest)
            return R::Fail(latest.error());
        std::vector<RunSummary> previous;
        // Without a latest run there is nothing to compare, so `previous` stays empty and StatusOf
        // gets none for both.
        if (!latest->empty()) {
            auto read = RunsOn(db.value(), ComparedFilter(entry.pair, latest->front()), true,
                               &latest->front());
            if (!read)
                return R::Fail(read.error());
            previous = std::move(read.value());
        }
        // `first` moves the front summary out, so `latest` and `previous` must not be read after
        // this line.
        statuses.push_back(StatusOf(entry, first(latest.value()), first(previous)));
    }
    return statuses;
}

Result<std::optional<std::string>> HistoryStore::Setting(std::string_view name) {
    using R = Result<std::optional<std::string>>;
    auto db = impl_->Connect();
    if (!db)
        return R::Fail(db.error());
    auto statement = db->Prepare("SELECT value FROM settings WHERE name = ?1");
    if (!statement)
        return R::Fail(statement.error());
    std::optional<std::string> value;
    // No row leaves `value` as none, while a stored empty string gives a set but empty value.
    auto read =
        EachRow(statement->Bind(1, name), [&value](const Statement& row) { value = row.Text(0); });
    if (!read)
        return R::Fail(read.error());
    return value;
}

Status HistoryStore::SetSetting(std::string_view name, std::string_view value) {
    auto db = impl_->Connect();
    if (!db)
        return Status::Fail(db.error());
    // Writing a name that already exists replaces its value, so a name holds one value at most.
    auto statement = db->Prepare(
        "INSERT INTO settings (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET "
        "value = excluded.value");
    if (!statement)
        return Status::Fail(statement.error());
    return statement->Bind(1, name).Bind(2, value).Run();
}

}  // namespace jdrank::history
