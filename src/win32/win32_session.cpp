/*
 * Builds the Windows program around one Shell. The main window is created first, then the tray
 * icon and the history and settings panels over it. The shell then gets its ports: showing the
 * window, the top windows, message boxes, both file dialogs and opening addresses. Run lets the
 * shell react to the new window, runs the message loop, then calls End. End saves the window's
 * place and drops the panels and tray before the window they reference. Only then does it ask the
 * shell whether the process may end normally.
 */
#include "win32/win32_session.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/process/open_address.h"
#include "platform/process/process.h"
#include "shell/settings_file.h"
#include "win32/history_panel.h"
#include "win32/settings_panel.h"
#include "win32/tray_icon.h"

namespace jdrank::win32 {

// Looks for README.txt only in the program folder. It then looks for README.md there and in up to
// four parent folders, five folders in all, stopping early at the root, where parent_path equals
// the folder. For example, from C:\a\b\c\d it checks d, c, b, a and C:\. The error_code makes a
// failed check count as absent instead of throwing.
std::filesystem::path HelpFile() {
    std::error_code error;
    std::filesystem::path folder = platform::ProgramFolder();
    if (std::filesystem::is_regular_file(folder / "README.txt", error))
        return folder / "README.txt";
    for (int level = 0; level <= 4; ++level) {
        if (std::filesystem::is_regular_file(folder / "README.md", error))
            return folder / "README.md";
        if (!folder.has_parent_path() || folder.parent_path() == folder)
            break;
        folder = folder.parent_path();
    }
    return {};
}

Win32Session::Win32Session(ShellOptions options)
    : shell_(std::move(options)),
      window_(std::make_unique<MainWindow>(shell_.Ui(), shell_.Colours())) {
    // Shared by the history panel and the shell's ports; window_ is read only when a dialog opens.
    const SaveDialog saveDialog = [this](const SaveDialogRequest& request) {
        return ShowSaveDialog(window_->Handle(), request.initialFolder, request.title,
                              request.filter, request.filterIndex);
    };
    // The tray is created before the settings panel, which takes it by reference.
    tray_ = std::make_unique<TrayIcon>(*window_);
    history_ = std::make_unique<HistoryPanel>(*window_, shell_, saveDialog);
    settings_ = std::make_unique<SettingsPanel>(*window_, shell_, *tray_);
    settings_->SetOnStoreChanged([this] { history_->Refresh(); });
    // Closing the window while a schedule is set leaves the program in the tray.
    window_->SetHideOnClose([this] {
        // True only when a schedule is set and the icon could actually be added; otherwise the
        // close goes ahead even with a schedule.
        if (!history_->ScheduleEnabled())
            return false;
        return tray_->Show();
    });
    window_->SetHelp([] {
        const std::filesystem::path help = HelpFile();
        // Without a README, help does nothing.
        if (!help.empty())
            ShellExecuteW(nullptr, L"open", help.wstring().c_str(), nullptr, nullptr,
                          SW_SHOWNORMAL);
    });
    shell_.SetPorts({
        .showAndEnableWindow =
            [this] {
                // The saved place is read from the settings file each time the window is shown.
                window_->ShowAndEnable(
                    LoadWindowPlace(SettingsPath(shell_.Options().programFolder)));
            },
        .topWindows = &topWindows_,
        .presenter = &presenter_,
        .saveDialog = saveDialog,
        .openUrl = [](const std::string& address) { platform::OpenAddress(address); },
        .openDialog =
            [this](const OpenDialogRequest& request) {
                return ShowOpenDialog(window_->Handle(), request.initialFolder, request.title,
                                      request.filter);
            },
    });
    window_->BindEvents(shell_.Events());
    // A shown browser window opens beside this window, wherever it has gone.
    window_->SetOnPlaced([this] { shell_.Browser().SetWindowPlace(window_->BrowserPlace()); });
    window_->Layout();
    window_->ShowPage(kTabPages[0]);
}

Win32Session::~Win32Session() = default;

bool Win32Session::End() {
    // The place is saved only when the window recorded one.
    if (window_ && window_->LastPlace())
        SaveWindowPlace(SettingsPath(shell_.Options().programFolder), *window_->LastPlace());
    settings_.reset();
    history_.reset();
    tray_.reset();
    window_.reset();
    return shell_.EndOfProgram();
}

int Win32Session::Run() {
    shell_.OnWindowCreated();
    // If the window was already destroyed during OnWindowCreated, the loop is skipped and the code
    // is 0.
    const int code = window_->Destroyed() ? 0 : window_->RunMessageLoop();
    if (!End()) {
        // The search's threads still use the shell's objects: end without waiting for them.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

}  // namespace jdrank::win32
