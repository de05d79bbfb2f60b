#include <mutex>
#include <string>

#include "search/item_page_parser.h"
#include "search/rank_search.h"
#include "search/row_cells.h"

namespace jdrank {

namespace {

constexpr int kItemPageTries = 4;

struct ItemPage {
    Outcome outcome = Outcome::Failed;
    std::string text;
};

// The item page as text: tried up to four times while it fails (a time-out only twice); a block
// is not tried again.
ItemPage FetchItemPage(RankSearch& engine, const std::string& address) {
    ItemPage page;
    int timeouts = 0;
    for (int attempt = 0; attempt < kItemPageTries && !engine.Cancelled(); ++attempt) {
        SiteResponse response = engine.Session().Get(address);
        page.outcome = response.outcome;
        if (response.outcome == Outcome::Blocked)
            return page;
        if (response.outcome == Outcome::Ok) {
            page.text = ItemPageText(response.body, response.headers);
            if (page.text.find(kSiteMarker) != std::string::npos)
                return page;
            page.outcome = Outcome::Failed;
        } else if (response.timedOut && ++timeouts > 1) {
            return page;
        }
    }
    return page;
}

}  // namespace

void ShopLookupTask(std::int32_t rowIndex, std::int32_t pageNumber) {
    if (RankSearch* engine = RankSearch::Current())
        engine->RunLookup(rowIndex, pageNumber);
}

void RankSearch::ListProduct(ItemRow row) {
    std::lock_guard lock(listLock_);
    row.index = static_cast<int>(result_.items.size()) + 1;
    result_.items.push_back(row);
    listener_->OnItemAppended(row);
    {
        std::lock_guard counts(mutex_);
        ++counts_.lookupsPosted;
    }
    if (pool_.Post(&ShopLookupTask, row.index - 1, row.page))
        return;
    std::lock_guard counts(mutex_);
    --counts_.lookupsPosted;
}

void RankSearch::LogLine(const std::string& line) {
    std::lock_guard lock(listLock_);
    result_.log.push_back(line);
    listener_->OnLogLine(line);
}

void RankSearch::RunLookup(int rowIndex, [[maybe_unused]] int pageNumber) {
    std::string link;
    std::string wanted;
    std::string itemHost;
    {
        std::lock_guard lock(listLock_);
        link = result_.items.at(rowIndex).link;
        wanted = result_.request.wantedShop;
        itemHost = result_.request.hosts.itemHost;
    }
    if (!Cancelled()) {
        const ItemPage page = FetchItemPage(*this, "http://" + itemHost + "/" + link);
        const bool ok = page.outcome == Outcome::Ok;
        std::string shop;
        {
            std::lock_guard lock(listLock_);
            ItemRow& row = result_.items[rowIndex];
            row.shop = ok ? ShopCellForItemPage(page.text) : std::string(kUnknownShop);
            shop = row.shop;
            row.shopStatus = Cancelled() && !ok ? Outcome::Skipped : page.outcome;
            listener_->OnShopResolved(row);
        }
        // A placeholder never matches; an empty wanted name matches no shop.
        if (ok && !wanted.empty() && shop.find(wanted) != std::string::npos)
            RecordHit(rowIndex, wanted);
    }
    std::lock_guard lock(mutex_);
    ++counts_.lookupsFinished;
    progress_.notify_all();
}

void RankSearch::RecordHit(int rowIndex, const std::string& wanted) {
    hitFound_.store(true);
    std::lock_guard lock(listLock_);
    const ItemRow& item = result_.items[rowIndex];
    HitRow hit{.index = static_cast<int>(result_.hits.size()) + 1,
               .name = item.name,
               .price = item.price,
               .shopId = item.shopId,
               .shop = item.shop,
               .link = item.link,
               .rank = item.index,
               .note = HitNote(item.page, item.position),
               .ad = item.ad,
               .organicRank = item.organicRank};
    result_.hits.push_back(hit);
    listener_->OnHit(hit, item);
    const std::string line = HitReportLine(item, wanted);
    result_.log.push_back(line);
    listener_->OnLogLine(line);
}

}  // namespace jdrank
