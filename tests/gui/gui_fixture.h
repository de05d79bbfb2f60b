/*
 * Base fixture for window tests. StartSession builds a GuiSession over the temporary program
 * folder, records every address the window opens in opened_, and answers both save and open
 * dialogs with chosenFile_. The destructor waits up to 60 seconds for a running search and then
 * ends the session, so tests need not end it themselves. Window, Ui and Control reach into the
 * live session and may be called only after StartSession.
 */
#pragma once

#include <QTreeWidget>
#include <memory>

#include "../shell/fake_windows.h"
#include "gui/gui_session.h"
#include "gui/qt_test_app.h"
#include "support/temp_dir.h"

namespace jdrank::test {

// The program put together over a temporary program folder, with recorded message boxes,
// opened addresses and a scripted save dialog.
class GuiTest : public QtTest {
  protected:
    void StartSession(SiteHosts hosts = {}) {
        session_ = std::make_unique<gui::GuiSession>(gui::GuiSessionOptions{
            .shell = {.hosts = std::move(hosts), .programFolder = program_.path()},
            .presenter = &presenter_,
            .openUrl = [this](const std::string& address) { opened_.push_back(address); },
            .saveDialog = [this](const SaveDialogRequest&) { return chosenFile_; },
            .openDialog = [this](const OpenDialogRequest&) { return chosenFile_; },
        });
        session_->Start();
    }
    ~GuiTest() override {
        if (session_) {
            session_->GetShell().Search().WaitDone(std::chrono::seconds(60));
            session_->End();
        }
    }
    gui::MainWindow& Window() { return session_->Window(); }
    ui::UiModel& Ui() { return session_->GetShell().Ui(); }
    template <typename T = QWidget>
    T* Control(const char* name) {
        // Looks up a child by its object name; the result is null when no child of type T has that
        // name.
        return Window().findChild<T*>(QString::fromUtf8(name));
    }
    // Lets queued model changes reach the window.
    void Settle() {
        // The condition never holds, so events always run for the full 50 ms.
        ProcessEventsUntil([] { return false; }, 50);
    }

    TempDir program_;
    FakePresenter presenter_;
    std::vector<std::string> opened_;
    // Empty until a test sets it before a dialog opens.
    std::string chosenFile_;
    std::unique_ptr<gui::GuiSession> session_;
};

}  // namespace jdrank::test
