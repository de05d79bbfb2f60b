#pragma once

#include "search/search_listener.h"
#include "shell/row_colouring.h"
#include "shell/ui_model.h"

namespace jdrank {

// Shows a search in the window model: the item list, the hit list with its highlights, the log
// box, the status bar and the Search button. Every change is made in the order and with the
// texts the window has always shown.
class WindowSearchListener : public SearchListener {
  public:
    WindowSearchListener(ui::UiModel& ui, RowColouring& colours) : ui_(ui), colours_(colours) {}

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
};

}  // namespace jdrank
