#include "search/shop_lookups.h"

#include <atomic>
#include <mutex>
#include <string>

#include "search/item_page_parser.h"
#include "search/row_cells.h"
#include "site/markers.h"
#include "web/site_address.h"

namespace jdrank {

namespace {

constexpr int kItemPageTries = 4;

// The lookups the pool's task routine reports to.
std::atomic<ShopLookups*> currentLookups{nullptr};

}  // namespace

struct ShopLookups::ItemPage {
    Outcome outcome = Outcome::Failed;
    std::string reason;  // why it is not ok
    std::string text;
};

void ShopLookupTask(std::int32_t rowIndex, [[maybe_unused]] std::int32_t pageNumber) {
    if (ShopLookups* lookups = currentLookups.load())
        lookups->Run(rowIndex);
}

ShopLookups::ShopLookups(SearchRun& run, ResultStore& results, ThreadPool& pool,
                         std::shared_ptr<ShopCache> shops)
    : run_(run),
      results_(results),
      pool_(pool),
      shops_(shops ? std::move(shops) : std::make_shared<ShopCache>()) {
    currentLookups.store(this);
}

ShopLookups::~ShopLookups() {
    ShopLookups* self = this;
    currentLookups.compare_exchange_strong(self, nullptr);
}

void ShopLookups::Post(int rowIndex, int pageNumber) {
    run_.Count([](SearchRun::Progress& counts) { ++counts.lookupsPosted; });
    if (!pool_.Post(&ShopLookupTask, rowIndex, pageNumber))
        run_.Count([](SearchRun::Progress& counts) { --counts.lookupsPosted; });
}

// The shop the row's tile names, or the one remembered for its item or its shop id; the row's
// shop id is completed from the cache.
bool ShopLookups::FindKnownShop(ItemRow& row) const {
    const std::string& itemHost = run_.Request().hosts.itemHost;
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

void ShopLookups::List(ItemRow row) {
    std::lock_guard lock(results_.Lock());
    const bool known = FindKnownShop(row);
    if (!known)
        row.shop = kWaitingShop;
    row.shopStatus = known ? Outcome::Ok : Outcome::Skipped;
    const int index = results_.Append(row);
    if (known) {
        const std::string& itemHost = run_.Request().hosts.itemHost;
        shops_->RememberItem(itemHost, row.link, {row.shop, row.shopId});
        shops_->RememberShopId(itemHost, row.shopId, row.shop);
        results_.SetShop(index, row.shop, Outcome::Ok, "");
        return;
    }
    // Only one product of a shop id is looked up at a time; the others wait for its end.
    if (row.shopId.empty() || groups_.Join(row.shopId, index))
        Post(index, row.page);
}

// The item page as text: tried up to four times while it fails (a time-out only twice); a block
// is not tried again.
ShopLookups::ItemPage ShopLookups::FetchItemPage(const std::string& address) {
    ItemPage page;
    int timeouts = 0;
    for (int attempt = 0; attempt < kItemPageTries && !run_.Cancelled(); ++attempt) {
        SiteResponse response = run_.Source().ItemPage(address);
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

void ShopLookups::Run(int rowIndex) {
    const std::string address =
        SiteAddress(run_.Request().hosts.itemHost, "/" + results_.Row(rowIndex).link);
    if (!run_.Cancelled())
        Finish(rowIndex, FetchItemPage(address));
    run_.Count([](SearchRun::Progress& counts) { ++counts.lookupsFinished; });
}

// Writes the row's shop from its item page, then settles the rows of its shop id: they take
// the name or the block, or the next of them is looked up.
void ShopLookups::Finish(int rowIndex, ItemPage page) {
    std::lock_guard lock(results_.Lock());
    const ItemRow row = results_.Row(rowIndex);
    const std::string& itemHost = run_.Request().hosts.itemHost;
    std::string shop(kUnknownShop);
    if (page.outcome == Outcome::Ok) {
        if (auto cell = ShopCellForItemPage(page.text)) {
            shop = std::move(*cell);
            const std::string shopId =
                row.shopId.empty() ? ShopIdOnItemPage(page.text) : row.shopId;
            results_.CompleteShopId(rowIndex, shopId);
            shops_->RememberItem(itemHost, row.link, {shop, shopId});
            shops_->RememberShopId(itemHost, shopId, shop);
            page.reason.clear();
        } else {
            // A page that names no shop and does not show it is self-operated: not known.
            page.outcome = Outcome::Failed;
            page.reason = "no-shop";
        }
    } else if (run_.Cancelled()) {
        page.outcome = Outcome::Skipped;
        shop = kSkippedShop;
        page.reason = "stopped";
    }
    results_.SetShop(rowIndex, shop, page.outcome, page.reason);
    if (row.shopId.empty())
        return;
    const ShopGroups::Settlement settled =
        groups_.Settle(row.shopId, rowIndex, page.outcome, run_.Cancelled());
    if (settled.next)
        Post(*settled.next, results_.Row(*settled.next).page);
    // The rows whose own lookup failed take a name found, not the failure's reason.
    const std::string reason = page.outcome == Outcome::Ok ? std::string() : page.reason;
    for (const int sameShop : settled.sameShop)
        results_.SetShop(sameShop, shop, page.outcome, reason);
}

}  // namespace jdrank
