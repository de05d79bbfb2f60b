#include "shell/shell.h"

#include "shell/main_window_layout.h"
#include "shell/settings_file.h"
#include "tools/price_filter.h"

namespace jdrank {

Shell::Shell(ShellOptions options)
    : options_(std::move(options)),
      ui_(std::make_unique<ui::UiModel>()),
      colours_(std::make_unique<RowColouring>()),
      search_(std::make_unique<RankSearch>(*ui_, *colours_)) {
    search_->SetHosts(options_.hosts);
    search_->SetSaveEditBoxes(
        [this] { SaveEditBoxes(*ui_, SettingsPath(options_.programFolder)); });
}

Shell::~Shell() = default;

void Shell::OnWindowCreated() {
    if (ports_.showAndEnableWindow)
        ports_.showAndEnableWindow();
    LoadEditBoxes(*ui_, SettingsPath(options_.programFolder));
    ui_->SetEditText("编辑框4", "");
    ShowMessage(kFirstReminder);
    ShowMessage(kSecondReminder);
}

int Shell::ShowMessage(std::string_view text, std::uint32_t style, std::string_view title) {
    if (!ports_.topWindows || !ports_.presenter)
        return -1;
    return jdrank::ShowMessage(*ports_.topWindows, *ports_.presenter, text, style, title);
}

WindowEvents Shell::Events() {
    return {
        .searchClicked = [this] { search_->StartRankSearch(); },
        .filterClicked =
            [this] {
                FilterByPrice(ui_->HitList(), ui_->EditText("编辑框5"), ui_->EditText("编辑框6"),
                              search_->State().listLock);
            },
        .saveClicked =
            [this] {
                SaveResults(ui_->HitList(), search_->State().listLock, options_.programFolder,
                            ports_.saveDialog, [this](std::string_view text) {
                                ShowMessage(text, message_style::kOk, kWindowTitle);
                            });
            },
        .listDoubleClicked =
            [this](const ui::ListModel& list) {
                OnListDoubleClick(list, search_->Hosts().itemHost, ports_.openUrl);
            },
    };
}

bool Shell::EndOfProgram() {
    if (!search_)
        return true;
    if (search_->JobRunning() || !search_->LookupsDone()) {
        search_->Pool().Stop(2);  // drop the queued lookups, do not wait
        return false;
    }
    search_.reset();
    colours_.reset();
    return true;
}

}  // namespace jdrank
