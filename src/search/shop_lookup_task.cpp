#include <mutex>
#include <string>

#include "search/item_page_parser.h"
#include "search/rank_search.h"
#include "web/web_request.h"

namespace jdrank {

namespace {

constexpr int kItemPageRetries = 3;
constexpr ui::Colour kHitText = 0x000000;  // black
constexpr ui::Colour kHitBack = 0x0000FF;  // red
constexpr int kHighlightedColumns[] = {5, 4, 3, 2, 1};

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

}  // namespace

void ShopLookupTask(std::int32_t rowIndex, std::int32_t pageNumber) {
    if (RankSearch* engine = RankSearch::Current())
        engine->RunLookup(rowIndex, pageNumber);
}

void RankSearch::RunLookup(int rowIndex, int pageNumber) {
    ui::ListModel& items = ui_.ItemList();
    std::string link;
    std::string wanted;
    {
        std::lock_guard lock(state_.listLock);
        link = items.Cell(rowIndex, 5);
        wanted = state_.wantedShop;
    }
    const std::string text = FetchItemPage(*this, "http://" + Hosts().itemHost + "/" + link);
    const std::string name = ShopCellForItemPage(text);
    {
        std::lock_guard lock(state_.listLock);
        items.SetCell(rowIndex, 4, name);
    }
    // An empty wanted name matches no shop.
    if (!wanted.empty() && name.find(wanted) != std::string::npos) {
        state_.hitFound.store(1);
        std::unique_lock lock(state_.listLock);
        ui::ListModel& hits = ui_.HitList();
        const int hit = hits.AppendRow();
        hits.SetCell(hit, 0, std::to_string(hit + 1));
        for (int column = 1; column <= 5; ++column)
            hits.SetCell(hit, column, items.Cell(rowIndex, column));
        hits.SetCell(hit, 6, items.Cell(rowIndex, 0));
        for (int column : kHighlightedColumns)
            colours_.SetCellColour(items, rowIndex, column, kHitText, kHitBack);
        const std::string page = std::to_string(pageNumber);
        const std::string position = items.Cell(rowIndex, 6);
        hits.SetCell(hit, 7, page + "页,位置:" + position);
        ui_.AppendEditText("编辑框4", "在第 " + page + " 页，位置：" + position + " 找到:" + name +
                                          "(" + wanted + ") 排名:" + std::to_string(rowIndex + 1) +
                                          "\r\n");
        const bool stop = state_.stopOnHit.load() == 1;
        lock.unlock();
        if (stop)
            pool_.Stop(0);
    }
    std::lock_guard lock(mutex_);
    ++lookups_.finished;
    NotifyProgress();
}

}  // namespace jdrank
