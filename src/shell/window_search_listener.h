#pragma once

#include <functional>

#include "search/search_listener.h"
#include "shell/row_colouring.h"
#include "shell/ui_model.h"

namespace jdrank {

// Shows a search in the window model: the item list, the hit list with its highlights, the log
// box, the status bar and the Search button. Every change is made in the order and with the
// texts the window has always shown. Hits appear as they are found; when the search ends its
// hits stand in rank order. A new search shows every hit again (the price filter is off).
class WindowSearchListener : public SearchListener {
  public:
    // `batchRunning`: while it holds, a finished search leaves the Search button disabled (the
    // batch enables it when it ends).
    WindowSearchListener(ui::UiModel& ui, RowColouring& colours,
                         std::function<bool()> batchRunning = {})
        : ui_(ui), colours_(colours), batchRunning_(std::move(batchRunning)) {}

    void OnStarted(const SearchRequest& request) override;
    void OnStatus(const std::string& text) override;
    void OnItemAppended(const ItemRow& row) override;
    void OnShopResolved(const ItemRow& row) override;
    void OnHit(const HitRow& hit, const ItemRow& item) override;
    void OnLogLine(const std::string& line) override;
    void OnFinished(const SearchResult& result) override;

  private:
    ui::UiModel& ui_;
    RowColouring& colours_;
    std::function<bool()> batchRunning_;
    int firstHitRow_ = 0;  // this search's first row in the hit list
};

}  // namespace jdrank
