/*
 * Keeps the running search's result behind one recursive lock and tells the listener of each
 * change while still holding that lock. Begin resets the result. Append and SetShop build rows and
 * record hits as lookups resolve shops, while AddPage, AddLogLine and SetContext add the rest.
 * Finish sorts the hits and writes the summary. Because the lock is recursive, a thread that
 * already holds it, such as a caller wrapping a listing, can still call these methods.
 */
#include "search/result_store.h"

#include <algorithm>

#include "search/row_cells.h"
#include "search/search_summary.h"
#include "search/wanted_match.h"

namespace jdrank {

void ResultStore::Begin(const SearchRequest& request, std::string_view source) {
    std::lock_guard lock(lock_);
    // The fresh result drops the previous search's rows, hits, pages and log, and the two counters
    // below start over.
    result_ = {.request = request,
               .startedAt = std::chrono::system_clock::now(),
               .source = std::string(source)};
    organicCount_ = 0;
    hitInRange_ = false;
    listener_.OnStarted(request);
}

int ResultStore::Append(ItemRow row) {
    std::lock_guard lock(lock_);
    // The rank is the row's 1-based place in the list. An ad gets organic rank 0 while other rows
    // keep counting: rows ad, plain, plain get organic ranks 0, 1, 2.
    row.index = static_cast<int>(result_.items.size()) + 1;
    row.organicRank = row.ad ? 0 : ++organicCount_;
    result_.items.push_back(row);
    listener_.OnItemAppended(row);
    // Returns the 0-based index that Row, SetShop and CompleteShopId take, which is one less than
    // the rank.
    return row.index - 1;
}

ItemRow ResultStore::Row(int index) const {
    std::lock_guard lock(lock_);
    // at throws on an index that is not in the list.
    return result_.items.at(index);
}

void ResultStore::CompleteShopId(int index, const std::string& shopId) {
    std::lock_guard lock(lock_);
    ItemRow& row = result_.items.at(index);
    // A shop id already on the row is kept; only an empty one is filled.
    if (row.shopId.empty())
        row.shopId = shopId;
}

void ResultStore::SetShop(int index, const std::string& shop, Outcome status,
                          const std::string& reason) {
    std::lock_guard lock(lock_);
    ItemRow& row = result_.items.at(index);
    row.shop = shop;
    row.shopStatus = status;
    row.shopReason = reason;
    listener_.OnShopResolved(row);
    // RecordHit runs under this same lock and does not take it itself.
    if (IsWantedRow(result_.request, row, status))
        RecordHit(index);
}

// Every hit is kept; only one in the price range stops the search and gets a report line.
void ResultStore::RecordHit(int index) {
    const ItemRow& item = result_.items[index];
    const bool inRange = result_.request.priceRange.Contains(item.price);
    // Once true, the flag stays true for the rest of the search, so a single hit in range is
    // enough to stop it.
    hitInRange_ = hitInRange_ || inRange;
    // The hit's number is its arrival order for now; Finish renumbers the hits after sorting them
    // by rank.
    HitRow hit{.index = static_cast<int>(result_.hits.size()) + 1,
               .name = item.name,
               .price = item.price,
               .shopId = item.shopId,
               .shop = item.shop,
               .link = item.link,
               .rank = item.index,
               .note = HitNote(item.page, item.position),
               .ad = item.ad,
               .organicRank = item.organicRank,
               .keyword = result_.request.keyword,
               .time = TimeCell(result_.startedAt)};
    result_.hits.push_back(hit);
    listener_.OnHit(hit, item);
    // The result's log gets the hit lines in rank order when the search ends.
    if (inRange)
        listener_.OnLogLine(HitReportLine(item, result_.request.wantedShop));
}

void ResultStore::MarkUnrunLookups() {
    std::lock_guard lock(lock_);
    for (ItemRow& row : result_.items) {
        // Only rows still marked skipped and still showing the waiting shop are changed; rows
        // whose lookup ran keep their shop.
        if (row.shopStatus != Outcome::Skipped || row.shop != kWaitingShop)
            continue;
        row.shop = std::string(kSkippedShop);
        listener_.OnShopResolved(row);
    }
}

void ResultStore::SetContext(const ReadingContext& context) {
    std::lock_guard lock(lock_);
    result_.context = context;
}

void ResultStore::AddPage(const PageOutcome& page) {
    std::lock_guard lock(lock_);
    result_.pages.push_back(page);
}

void ResultStore::AddLogLine(const std::string& line) {
    std::lock_guard lock(lock_);
    result_.log.push_back(line);
    listener_.OnLogLine(line);
}

bool ResultStore::HitInRange() const {
    std::lock_guard lock(lock_);
    return hitInRange_;
}

std::string ResultStore::Finish(bool stopped) {
    std::lock_guard lock(lock_);
    result_.finishedAt = std::chrono::system_clock::now();
    result_.stopped = stopped;
    // stable_sort keeps hits of equal rank in arrival order, and the loop then renumbers them 1,
    // 2, 3 in rank order.
    std::stable_sort(result_.hits.begin(), result_.hits.end(),
                     [](const HitRow& a, const HitRow& b) { return a.rank < b.rank; });
    for (std::size_t i = 0; i < result_.hits.size(); ++i)
        result_.hits[i].index = static_cast<int>(i) + 1;
    for (std::string& line : HitReportLines(result_))
        result_.log.push_back(std::move(line));
    result_.complete = IsComplete(result_);
    result_.summary = SummaryLine(result_);
    result_.log.push_back(result_.summary);
    // Only the summary is told to the listener here, because each in-range hit's line was already
    // told when the hit arrived.
    listener_.OnLogLine(result_.summary);
    return result_.summary;
}

SearchResult ResultStore::Copy() const {
    std::lock_guard lock(lock_);
    return result_;
}

}  // namespace jdrank
