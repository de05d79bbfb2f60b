#include <mutex>
#include <string>

#include "search/item_page_parser.h"
#include "search/rank_search.h"
#include "search/row_cells.h"
#include "web/web_request.h"

namespace jdrank {

namespace {

constexpr int kItemPageRetries = 3;

// The item page as text, requested again while it lacks the site's marker.
std::string FetchItemPage(const RankSearch& engine, const std::string& address) {
    std::string text;
    for (int attempt = 0; attempt <= kItemPageRetries; ++attempt) {
        std::string headers;
        const std::string body = WebRequest(address, 0, {}, nullptr, nullptr, nullptr, &headers);
        text = ItemPageText(body, headers);
        if (text.find(kSiteMarker) != std::string::npos || engine.Cancelled())
            break;
    }
    return text;
}

std::string HitLogLine(const ItemRow& item, const std::string& wanted) {
    return "在第 " + std::to_string(item.page) + " 页，位置：" + std::to_string(item.position) +
           " 找到:" + item.shop + "(" + wanted + ") 排名:" + std::to_string(item.index);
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

void RankSearch::RunLookup(int rowIndex, [[maybe_unused]] int pageNumber) {
    {
        std::lock_guard lock(mutex_);
        if (lookupsStopped_)
            return;  // dropped by a stop while it was being handed to this worker
        ++lookupsRunning_;
    }
    std::string link;
    std::string wanted;
    std::string itemHost;
    {
        std::lock_guard lock(listLock_);
        link = result_.items.at(rowIndex).link;
        wanted = result_.request.wantedShop;
        itemHost = result_.request.hosts.itemHost;
    }
    const std::string name =
        ShopCellForItemPage(FetchItemPage(*this, "http://" + itemHost + "/" + link));
    {
        std::lock_guard lock(listLock_);
        ItemRow& row = result_.items[rowIndex];
        row.shop = name;
        listener_->OnShopResolved(row);
    }
    // An empty wanted name matches no shop.
    if (!wanted.empty() && name.find(wanted) != std::string::npos)
        RecordHit(rowIndex, wanted);
    std::lock_guard lock(mutex_);
    --lookupsRunning_;
    ++counts_.lookupsFinished;
    progress_.notify_all();
}

void RankSearch::RecordHit(int rowIndex, const std::string& wanted) {
    hitFound_.store(true);
    std::unique_lock lock(listLock_);
    const ItemRow& item = result_.items[rowIndex];
    HitRow hit{.index = static_cast<int>(result_.hits.size()) + 1,
               .name = item.name,
               .price = item.price,
               .shopId = item.shopId,
               .shop = item.shop,
               .link = item.link,
               .rank = item.index,
               .note = HitNote(item.page, item.position)};
    result_.hits.push_back(hit);
    listener_->OnHit(hit, item);
    std::string line = HitLogLine(item, wanted);
    result_.log.push_back(line);
    listener_->OnLogLine(line);
    const bool stop = result_.request.stopOnHit;
    lock.unlock();
    if (!stop)
        return;
    {
        std::lock_guard counts(mutex_);
        lookupsStopped_ = true;
    }
    pool_.Stop(StopMode::DropQueued);
}

}  // namespace jdrank
