#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jdrank {

class HistoryRecorder;
namespace ui {
class UiModel;
}

// What the alert boxes of the 设置 page show.
struct AlertView {
    std::string webhook;
    std::string drop;
    int format = 0;        // the entry of history::kAllAlertFormats chosen
    std::string secret{};  // the robot's signing secret: only ever shown as dots
    std::string rise{};    // a rise of this many places alerts; 0: none
    std::string top{};     // coming into this many top places alerts; 0: none
};

// The rules and the saving of the alert settings for either window: the drop, the rise, the top
// places and the format (kept in the settings file), the webhook address and the robot's signing
// secret (they may hold a token: kept in the system's secret store, or for the session only when
// there is none, which the log box then says) are checked by their rules and given to the
// recorder's alerts; the log box says what became of a changed address, never showing more of it
// than scheme and host, and never shows the secret. Without a recorder (searches are not recorded)
// there is nothing to alert on and the boxes stay disabled.
class AlertControl {
  public:
    AlertControl(HistoryRecorder* recorder, ui::UiModel& ui, std::filesystem::path settingsFile);

    bool Enabled() const { return recorder_ != nullptr; }
    // The stored drop, applied; what the boxes show.
    AlertView Restore();
    // Takes what the boxes show; returns what they show afterwards.
    AlertView Apply(const AlertView& typed);

  private:
    AlertView View(std::string webhookShown, std::string secretShown) const;

    HistoryRecorder* recorder_;
    ui::UiModel& ui_;
    const std::filesystem::path settingsFile_;
};

}  // namespace jdrank
