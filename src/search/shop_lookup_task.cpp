#include <mutex>
#include <string>

#include "search/item_page_parser.h"
#include "search/rank_search.h"
#include "search/row_cells.h"
#include "site/markers.h"
#include "web/site_address.h"

namespace jdrank {

namespace {

constexpr int kItemPageTries = 4;

struct ItemPage {
    Outcome outcome = Outcome::Failed;
    std::string reason;  // why it is not ok
    std::string text;
};

// The item page as text: tried up to four times while it fails (a time-out only twice); a block
// is not tried again.
ItemPage FetchItemPage(RankSearch& engine, const std::string& address) {
    ItemPage page;
    int timeouts = 0;
    for (int attempt = 0; attempt < kItemPageTries && !engine.Cancelled(); ++attempt) {
        SiteResponse response = engine.Source().ItemPage(address);
        page.outcome = response.outcome;
        page.reason = response.reason;
        if (response.outcome == Outcome::Blocked)
            return page;
        if (response.outcome == Outcome::Ok) {
            page.text = ItemPageText(response.body, response.headers);
            if (page.text.find(site::kSiteMarker) != std::string::npos)
                return page;
            page.outcome = Outcome::Failed;
            page.reason = "no-marker";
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

void RankSearch::PostLookup(int rowIndex, int pageNumber) {
    Count([](Progress& counts) { ++counts.lookupsPosted; });
    if (!pool_.Post(&ShopLookupTask, rowIndex, pageNumber))
        Count([](Progress& counts) { --counts.lookupsPosted; });
}

// The shop the row's tile names, or the one remembered for its item or its shop id; the row's
// shop id is completed from the cache.
bool RankSearch::FindKnownShop(ItemRow& row) const {
    const std::string& itemHost = result_.request.hosts.itemHost;
    if (!row.shop.empty())
        return true;
    if (auto shop = shops_->ShopOfItem(itemHost, row.link)) {
        row.shop = shop->name;
        if (row.shopId.empty())
            row.shopId = shop->id;
        return true;
    }
    if (auto shop = shops_->ShopOfId(itemHost, row.shopId)) {
        row.shop = *shop;
        return true;
    }
    return false;
}

void RankSearch::ListProduct(ItemRow row) {
    std::lock_guard lock(listLock_);
    row.index = static_cast<int>(result_.items.size()) + 1;
    row.organicRank = row.ad ? 0 : ++organicCount_;
    const bool known = FindKnownShop(row);
    if (!known)
        row.shop = kWaitingShop;
    row.shopStatus = known ? Outcome::Ok : Outcome::Skipped;
    result_.items.push_back(row);
    listener_->OnItemAppended(row);
    if (known) {
        shops_->RememberItem(result_.request.hosts.itemHost, row.link, {row.shop, row.shopId});
        shops_->RememberShopId(result_.request.hosts.itemHost, row.shopId, row.shop);
        SetShop(row.index - 1, row.shop, Outcome::Ok, "");
        return;
    }
    if (!row.shopId.empty()) {
        // Only the first product of a shop id is looked up; the others wait for its name.
        const auto [group, first] = shopGroups_.try_emplace(row.shopId);
        if (!first) {
            group->second.waiting.push_back(row.index - 1);
            return;
        }
    }
    PostLookup(row.index - 1, row.page);
}

void RankSearch::LogLine(const std::string& line) {
    std::lock_guard lock(listLock_);
    result_.log.push_back(line);
    listener_->OnLogLine(line);
}

void RankSearch::RunLookup(int rowIndex, [[maybe_unused]] int pageNumber) {
    std::string address;
    {
        std::lock_guard lock(listLock_);
        address =
            SiteAddress(result_.request.hosts.itemHost, "/" + result_.items.at(rowIndex).link);
    }
    if (!Cancelled()) {
        const ItemPage page = FetchItemPage(*this, address);
        FinishLookup(rowIndex, page.outcome, page.reason, page.text);
    }
    Count([](Progress& counts) { ++counts.lookupsFinished; });
}

void RankSearch::FinishLookup(int rowIndex, Outcome outcome, std::string reason,
                              const std::string& pageText) {
    std::lock_guard lock(listLock_);
    ItemRow& row = result_.items[rowIndex];
    const std::string tileShopId = row.shopId;
    const std::string& itemHost = result_.request.hosts.itemHost;
    std::string shop(kUnknownShop);
    if (outcome == Outcome::Ok) {
        if (auto cell = ShopCellForItemPage(pageText)) {
            shop = std::move(*cell);
            if (row.shopId.empty())
                row.shopId = ShopIdOnItemPage(pageText);
            shops_->RememberItem(itemHost, row.link, {shop, row.shopId});
            shops_->RememberShopId(itemHost, row.shopId, shop);
            reason.clear();
        } else {
            // A page that names no shop and does not show it is self-operated: not known.
            outcome = Outcome::Failed;
            reason = "no-shop";
        }
    } else if (Cancelled()) {
        outcome = Outcome::Skipped;
        shop = kSkippedShop;
        reason = "stopped";
    }
    SetShop(rowIndex, shop, outcome, reason);
    if (!tileShopId.empty())
        SettleShopGroup(tileShopId, rowIndex, {outcome, reason}, shop);
}

// The rows of a shop id whose lookup has ended. A failed lookup is tried again through the next
// waiting row; a name found gives it to every row of the group, failed ones included; a block is
// shared. A stopped search leaves the waiting rows to be marked skipped.
void RankSearch::SettleShopGroup(const std::string& shopId, int rowIndex, const LookupEnd& end,
                                 const std::string& shop) {
    const Outcome outcome = end.outcome;
    const auto found = shopGroups_.find(shopId);
    if (found == shopGroups_.end())
        return;
    ShopGroup& group = found->second;
    if (outcome == Outcome::Failed && !group.waiting.empty() && !Cancelled()) {
        group.failed.push_back(rowIndex);
        const int next = group.waiting.front();
        group.waiting.erase(group.waiting.begin());
        PostLookup(next, result_.items[next].page);
        return;
    }
    const ShopGroup settled = std::move(group);
    shopGroups_.erase(found);
    if (outcome == Outcome::Skipped || outcome == Outcome::Failed)
        return;
    for (const int waiting : settled.waiting)
        SetShop(waiting, shop, outcome, end.reason);
    if (outcome == Outcome::Ok) {
        for (const int failed : settled.failed)
            SetShop(failed, shop, outcome, "");
    }
}

void RankSearch::SetShop(int rowIndex, const std::string& shop, Outcome status,
                         const std::string& reason) {
    ItemRow& row = result_.items[rowIndex];
    row.shop = shop;
    row.shopStatus = status;
    row.shopReason = reason;
    listener_->OnShopResolved(row);
    // A placeholder never matches; an empty wanted name matches no shop.
    const std::string& wanted = result_.request.wantedShop;
    if (status == Outcome::Ok && !wanted.empty() && shop.find(wanted) != std::string::npos)
        RecordHit(rowIndex);
}

// Every hit is kept; only one in the price range stops the search and gets a report line.
void RankSearch::RecordHit(int rowIndex) {
    const ItemRow& item = result_.items[rowIndex];
    const bool inRange = result_.request.priceRange.Contains(item.price);
    if (inRange)
        hitFound_.store(true);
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
    listener_->OnHit(hit, item);
    // The result's log gets the hit lines in rank order when the search ends.
    if (inRange)
        listener_->OnLogLine(HitReportLine(item, result_.request.wantedShop));
}

}  // namespace jdrank
