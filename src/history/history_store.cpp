#include "history/history_store.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "history/change_text.h"
#include "history/history_schema.h"
#include "history/run_summary.h"
#include "history/sqlite_db.h"

namespace jdrank::history {

namespace {

constexpr std::string_view kSummaryColumns =
    "id, started_at, finished_at, keyword, shop, pages_asked, complete, best_rank, "
    "best_organic_rank, hits FROM runs";

RunSummary ReadSummary(const Statement& row) {
    return {.id = row.Int(0),
            .startedAt = row.Int(1),
            .finishedAt = row.Int(2),
            .keyword = row.Text(3),
            .shop = row.Text(4),
            .pagesAsked = static_cast<int>(row.Int(5)),
            .complete = row.Int(6) != 0,
            .bestRank = row.OptionalInt(7),
            .bestOrganicRank = row.OptionalInt(8),
            .hits = static_cast<int>(row.Int(9))};
}

// Steps through every row, calling `read` for each.
template <typename Read>
Status EachRow(Statement& statement, Read read) {
    for (;;) {
        auto row = statement.Step();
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
    find.Reset();
    if (auto added = insert.Bind(1, a).Bind(2, b).Run(); !added)
        return R::Fail(added.error());
    return db.LastInsertId();
}

}  // namespace

// Ids of shops and products known to be in the file. Rows are never deleted, so an id stays
// valid; ids added by a transaction join the cache only once it has committed.
class ReferenceCache {
  public:
    using Key = std::pair<std::string, std::string>;

    std::optional<std::int64_t> Find(const Key& key) const {
        if (auto found = known_.find(key); found != known_.end())
            return found->second;
        if (auto found = pending_.find(key); found != pending_.end())
            return found->second;
        return std::nullopt;
    }
    void Add(Key key, std::int64_t id) { pending_.emplace(std::move(key), id); }
    void Commit() {
        // Bounded so that a window left open for months does not grow without end.
        if (known_.size() + pending_.size() > kMaxEntries)
            known_.clear();
        known_.merge(pending_);
        pending_.clear();
    }
    void Drop() { pending_.clear(); }

  private:
    static constexpr std::size_t kMaxEntries = 200000;
    std::map<Key, std::int64_t> known_, pending_;
};

struct HistoryStore::Impl {
    Database db;
    Statement insertRun, insertPage, insertItem;
    Statement findShop, insertShop, findProduct, insertProduct;
    ReferenceCache shops{}, products{};

    // The shop and product references of an item, in that order.
    Result<std::pair<std::int64_t, std::int64_t>> References(const ItemRecord& item) {
        using R = Result<std::pair<std::int64_t, std::int64_t>>;
        auto shop = Reference(shops, findShop, insertShop, item.shop, item.shopId);
        if (!shop)
            return R::Fail(shop.error());
        auto product = Reference(products, findProduct, insertProduct, item.link, item.name);
        if (!product)
            return R::Fail(product.error());
        return std::pair{shop.value(), product.value()};
    }

    Result<std::int64_t> Reference(ReferenceCache& cache, Statement& find, Statement& insert,
                                   const std::string& a, const std::string& b) {
        ReferenceCache::Key key{a, b};
        if (auto known = cache.Find(key))
            return *known;
        auto id = IdOf(db, find, insert, a, b);
        if (id)
            cache.Add(std::move(key), id.value());
        return id;
    }

    void EndRecording(bool committed) {
        for (ReferenceCache* cache : {&shops, &products})
            committed ? cache->Commit() : cache->Drop();
    }
};

HistoryStore::HistoryStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HistoryStore::~HistoryStore() = default;
HistoryStore::HistoryStore(HistoryStore&&) noexcept = default;
HistoryStore& HistoryStore::operator=(HistoryStore&&) noexcept = default;

Result<HistoryStore> HistoryStore::Open(const std::string& path) {
    auto fail = [&path](const std::string& why) {
        return Result<HistoryStore>::Fail("cannot open the history file " + path + ": " + why);
    };
    auto db = Database::Open(path);
    if (!db)
        return fail(db.error());
    if (auto schema = PrepareSchema(db.value()); !schema)
        return fail(schema.error());
    auto insertRun = db->Prepare(
        "INSERT INTO runs (started_at, finished_at, keyword, shop, pages_asked, stop_on_hit, "
        "complete, best_rank, best_organic_rank, hits) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        "?9, ?10)");
    auto insertPage = db->Prepare(
        "INSERT INTO run_pages (run_id, page, status, reason, attempts, products) VALUES (?1, "
        "?2, ?3, ?4, ?5, ?6)");
    auto insertItem = db->Prepare(
        "INSERT INTO run_rows (run_id, rank, page, position, organic_rank, ad, hit, product, "
        "shop, shop_status, price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    auto findShop = db->Prepare("SELECT id FROM shops WHERE name = ?1 AND shop_id = ?2");
    auto insertShop = db->Prepare("INSERT INTO shops (name, shop_id) VALUES (?1, ?2)");
    auto findProduct =
        db->Prepare("SELECT id FROM products WHERE link = ?1 AND name = ?2 ORDER BY id LIMIT 1");
    auto insertProduct = db->Prepare("INSERT INTO products (link, name) VALUES (?1, ?2)");
    for (const auto* statement : {&insertRun, &insertPage, &insertItem, &findShop, &insertShop,
                                  &findProduct, &insertProduct})
        if (!*statement)
            return fail(statement->error());
    return HistoryStore(std::make_unique<Impl>(Impl{
        std::move(db.value()), std::move(insertRun.value()), std::move(insertPage.value()),
        std::move(insertItem.value()), std::move(findShop.value()), std::move(insertShop.value()),
        std::move(findProduct.value()), std::move(insertProduct.value())}));
}

Result<std::int64_t> HistoryStore::Record(const RunRecord& run) {
    auto recorded = RecordRows(run);
    impl_->EndRecording(recorded.ok());
    return recorded;
}

Result<std::int64_t> HistoryStore::RecordRows(const RunRecord& run) {
    using R = Result<std::int64_t>;
    Transaction transaction(impl_->db);
    if (!transaction.Began())
        return R::Fail("cannot record the run: " + transaction.Began().error());
    const RunSummary summary = SummaryOf(run);
    auto inserted = impl_->insertRun.Bind(1, run.startedAt)
                        .Bind(2, run.finishedAt)
                        .Bind(3, run.keyword)
                        .Bind(4, run.shop)
                        .Bind(5, std::int64_t{run.pagesAsked})
                        .Bind(6, std::int64_t{run.stopOnHit})
                        .Bind(7, std::int64_t{run.complete})
                        .Bind(8, summary.bestRank)
                        .Bind(9, summary.bestOrganicRank)
                        .Bind(10, std::int64_t{summary.hits})
                        .Run();
    if (!inserted)
        return R::Fail("cannot record the run: " + inserted.error());
    const std::int64_t id = impl_->db.LastInsertId();
    for (const PageRecord& page : run.pages) {
        auto done = impl_->insertPage.Bind(1, id)
                        .Bind(2, std::int64_t{page.page})
                        .Bind(3, page.status)
                        .Bind(4, page.reason)
                        .Bind(5, std::int64_t{page.attempts})
                        .Bind(6, std::int64_t{page.products})
                        .Run();
        if (!done)
            return R::Fail("cannot record page " + std::to_string(page.page) + ": " + done.error());
    }
    for (const ItemRecord& item : run.items) {
        auto references = impl_->References(item);
        if (!references)
            return R::Fail("cannot record item " + std::to_string(item.rank) + ": " +
                           references.error());
        auto done = impl_->insertItem.Bind(1, id)
                        .Bind(2, std::int64_t{item.rank})
                        .Bind(3, std::int64_t{item.page})
                        .Bind(4, std::int64_t{item.position})
                        .Bind(5, item.organicRank)
                        .Bind(6, std::int64_t{item.ad})
                        .Bind(7, std::int64_t{item.hit})
                        .Bind(8, references->second)
                        .Bind(9, references->first)
                        .Bind(10, item.shopStatus)
                        .Bind(11, item.price)
                        .Run();
        if (!done)
            return R::Fail("cannot record item " + std::to_string(item.rank) + ": " + done.error());
    }
    if (auto committed = transaction.Commit(); !committed)
        return R::Fail("cannot record the run: " + committed.error());
    return id;
}

Result<RunRecord> HistoryStore::Run(std::int64_t id) {
    using R = Result<RunRecord>;
    auto head = impl_->db.Prepare(
        "SELECT started_at, finished_at, keyword, shop, pages_asked, stop_on_hit, complete FROM "
        "runs WHERE id = ?1");
    if (!head)
        return R::Fail(head.error());
    auto found = head->Bind(1, id).Step();
    if (!found)
        return R::Fail(found.error());
    if (!found.value())
        return R::Fail("no run " + std::to_string(id));
    RunRecord run{.startedAt = head->Int(0),
                  .finishedAt = head->Int(1),
                  .keyword = head->Text(2),
                  .shop = head->Text(3),
                  .pagesAsked = static_cast<int>(head->Int(4)),
                  .stopOnHit = head->Int(5) != 0,
                  .complete = head->Int(6) != 0};
    auto pages = impl_->db.Prepare(
        "SELECT page, status, reason, attempts, products FROM run_pages WHERE run_id = ?1 ORDER "
        "BY page");
    auto items = impl_->db.Prepare(
        "SELECT rank, page, position, organic_rank, ad, hit, shop, shop_id, shop_status, price, "
        "name, link FROM run_items WHERE run_id = ?1 ORDER BY rank");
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
    using R = Result<std::vector<RunSummary>>;
    std::string sql = "SELECT " + std::string(kSummaryColumns) + " WHERE 1";
    if (filter.keyword)
        sql += " AND keyword = ?1";
    if (filter.shop)
        sql += " AND shop = ?2";
    sql += " ORDER BY started_at, id";
    auto statement = impl_->db.Prepare(sql);
    if (!statement)
        return R::Fail(statement.error());
    if (filter.keyword)
        statement->Bind(1, *filter.keyword);
    if (filter.shop)
        statement->Bind(2, *filter.shop);
    std::vector<RunSummary> runs;
    auto read = EachRow(statement.value(),
                        [&runs](const Statement& row) { runs.push_back(ReadSummary(row)); });
    if (!read)
        return R::Fail(read.error());
    return runs;
}

Result<std::int64_t> HistoryStore::RunCount() {
    using R = Result<std::int64_t>;
    auto statement = impl_->db.Prepare("SELECT count(*) FROM runs");
    if (!statement)
        return R::Fail(statement.error());
    auto row = statement->Step();
    if (!row || !row.value())
        return R::Fail(row ? impl_->db.LastError() : row.error());
    const std::int64_t count = statement->Int(0);
    statement->Reset();
    return count;
}

Result<std::vector<WatchEntry>> HistoryStore::WatchList() {
    using R = Result<std::vector<WatchEntry>>;
    auto statement = impl_->db.Prepare("SELECT id, keyword, shop, pages FROM watch ORDER BY id");
    if (!statement)
        return R::Fail(statement.error());
    std::vector<WatchEntry> entries;
    auto read = EachRow(statement.value(), [&entries](const Statement& row) {
        entries.push_back({row.Int(0), {row.Text(1), row.Text(2), static_cast<int>(row.Int(3))}});
    });
    if (!read)
        return R::Fail(read.error());
    return entries;
}

Result<std::int64_t> HistoryStore::Watch(const WatchPair& pair) {
    using R = Result<std::int64_t>;
    auto statement = impl_->db.Prepare(
        "INSERT INTO watch (keyword, shop, pages) VALUES (?1, ?2, ?3) ON CONFLICT (keyword, shop) "
        "DO UPDATE SET pages = excluded.pages RETURNING id");
    if (!statement)
        return R::Fail(statement.error());
    auto row = statement->Bind(1, pair.keyword)
                   .Bind(2, pair.shop)
                   .Bind(3, std::int64_t{pair.pages})
                   .Step();
    if (!row || !row.value())
        return R::Fail("cannot add to the watch list: " +
                       (row ? impl_->db.LastError() : row.error()));
    const std::int64_t id = statement->Int(0);
    statement->Reset();
    return id;
}

Status HistoryStore::EditWatch(std::int64_t id, const WatchPair& pair) {
    auto statement =
        impl_->db.Prepare("UPDATE watch SET keyword = ?1, shop = ?2, pages = ?3 WHERE id = ?4");
    if (!statement)
        return Status::Fail(statement.error());
    auto done = statement->Bind(1, pair.keyword)
                    .Bind(2, pair.shop)
                    .Bind(3, std::int64_t{pair.pages})
                    .Bind(4, id)
                    .Run();
    if (!done)
        return Status::Fail("cannot change the watch list: " + done.error());
    return Done{};
}

Status HistoryStore::Unwatch(std::int64_t id) {
    auto statement = impl_->db.Prepare("DELETE FROM watch WHERE id = ?1");
    if (!statement)
        return Status::Fail(statement.error());
    return statement->Bind(1, id).Run();
}

Result<std::vector<WatchStatus>> HistoryStore::WatchOverview() {
    using R = Result<std::vector<WatchStatus>>;
    auto entries = WatchList();
    if (!entries)
        return R::Fail(entries.error());
    const std::string columns(kSummaryColumns);
    auto latest = impl_->db.Prepare("SELECT " + columns +
                                    " WHERE keyword = ?1 AND shop = ?2 ORDER BY started_at DESC, "
                                    "id DESC LIMIT 1");
    auto previous = impl_->db.Prepare(
        "SELECT " + columns +
        " WHERE keyword = ?1 AND shop = ?2 AND complete = 1 AND (started_at < ?3 OR "
        "(started_at = ?3 AND id < ?4)) ORDER BY started_at DESC, id DESC LIMIT 1");
    if (!latest || !previous)
        return R::Fail(latest ? previous.error() : latest.error());
    std::vector<WatchStatus> statuses;
    for (const WatchEntry& entry : entries.value()) {
        WatchStatus status{.entry = entry};
        auto read = EachRow(latest->Bind(1, entry.pair.keyword).Bind(2, entry.pair.shop),
                            [&status](const Statement& row) { status.latest = ReadSummary(row); });
        if (read && status.latest)
            read = EachRow(
                previous->Bind(1, entry.pair.keyword)
                    .Bind(2, entry.pair.shop)
                    .Bind(3, status.latest->startedAt)
                    .Bind(4, status.latest->id),
                [&status](const Statement& row) { status.previousComplete = ReadSummary(row); });
        if (!read)
            return R::Fail(read.error());
        if (const auto& run = status.latest) {
            const auto& before = status.previousComplete;
            status.change = ChangeText(before ? before->bestRank : std::nullopt, run->bestRank,
                                       run->complete, run->pagesAsked);
            status.organicChange = ChangeText(before ? before->bestOrganicRank : std::nullopt,
                                              run->bestOrganicRank, run->complete, run->pagesAsked);
        }
        statuses.push_back(std::move(status));
    }
    return statuses;
}

}  // namespace jdrank::history
