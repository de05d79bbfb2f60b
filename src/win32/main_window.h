#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "shell/row_colouring.h"
#include "shell/shell.h"
#include "shell/window_place.h"
#include "win32/result_list.h"
#include "win32/window_controls.h"

namespace jdrank::win32 {

// The main window "Tovik-京东排名搜索" as a Win32 window: its controls made from the layout
// tables at their places (scaled to the monitor's dpi), the model's state shown and kept up to
// date, the user's input written back into the model. Model changes and other threads' news
// reach it as posted messages: nothing here is called off the window's thread, and the window
// never waits on the engine. Made hidden and disabled; ShowAndEnable shows it.
class MainWindow {
  public:
    MainWindow(ui::UiModel& ui, const RowColouring& colours);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND Handle() const { return window_; }
    bool Destroyed() const { return destroyed_; }
    HWND Control(std::string_view name) const { return controls_.Find(name); }
    WindowControls& Controls() { return controls_; }
    ReportList& List(ui::ListId id) { return id == ui::ListId::Items ? *items_ : *hits_; }

    void BindEvents(WindowEvents events) { events_ = std::move(events); }
    // Shows the window where `kept` puts it on the monitors there are (maximized when it was),
    // else in the middle of its monitor's work area, and enables it.
    void ShowAndEnable(const std::optional<WindowPlace>& kept = std::nullopt);
    // The window's size and place (not maximized) as it was when it was destroyed.
    const std::optional<WindowPlace>& LastPlace() const { return lastPlace_; }
    // Where a shown browser window opens: beside this window, never over its 停止 button.
    browser::BrowserWindow BrowserPlace() const;
    // Called whenever the window has moved or changed size.
    void SetOnPlaced(std::function<void()> onPlaced) { onPlaced_ = std::move(onPlaced); }
    int Dpi() const;

    // What a control's command (a click, an edit, a choice) does; `code` is the notification.
    void OnCommand(std::string_view control, std::function<void(int code)> handler);
    // Notifications (WM_NOTIFY) the window's own lists do not take; true when handled.
    void OnNotify(std::function<bool(NMHDR*, LRESULT&)> handler);
    // A timer of the window's thread, every `ms` milliseconds.
    void OnTimer(int ms, std::function<void()> tick);
    // Any other message (the tray icon's).
    void OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
    // Asked when the window is closed: true keeps the program (hidden) instead of ending it.
    void SetHideOnClose(std::function<bool()> hide) { hideOnClose_ = std::move(hide); }
    // Called when the tab page changes and when the window grows.
    void OnPageShown(std::function<void(std::string_view page)> shown) {
        pageShown_.push_back(std::move(shown));
    }
    void OnResized(std::function<void()> resized) { resized_.push_back(std::move(resized)); }
    // The help line opens this file or address (empty: it does nothing).
    void SetHelp(std::function<void()> open) { help_ = std::move(open); }

    // Runs `task` on the window's thread; callable from any thread.
    void Post(std::function<void()> task);
    // Places every control again (the window grew, or its dpi changed).
    void Layout();
    // The growth over the first size, in table units.
    SIZE Growth() const;
    void ShowPage(std::string_view page);

    // The program's message loop: Esc closes the window, Enter in an input box searches, Tab
    // moves between the controls. Returns the code of WM_QUIT.
    int RunMessageLoop();

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Receive(UINT message, WPARAM w, LPARAM l);
    void Build();
    void UpdateFont();
    void RunPosted();
    void Command(int id, int code);
    LRESULT Notify(NMHDR* header);

    // The model mirror (window_mirror.cpp).
    void ShowModelState();
    void Subscribe();
    void Apply(const ui::Change& change);
    void ApplyListChange(const ui::Change& change);
    void EditChanged(ui::EditField field);
    void ShowStatus(int part, const std::string& text);

    ui::UiModel& ui_;
    const RowColouring& colours_;
    HWND window_ = nullptr;
    HWND status_ = nullptr;
    HFONT font_ = nullptr;
    WindowControls controls_;
    std::unique_ptr<ReportList> items_, hits_;
    std::map<HWND, ui::EditField> editBoxes_;
    std::map<ui::EditField, std::string> shownText_;  // the multi-line box's text as shown
    WindowEvents events_;
    std::map<int, std::function<void(int)>> commands_;
    std::vector<std::function<bool(NMHDR*, LRESULT&)>> notifies_;
    std::map<UINT_PTR, std::function<void()>> timers_;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> messages_;
    std::vector<std::function<void(std::string_view)>> pageShown_;
    std::vector<std::function<void()>> resized_;
    std::function<bool()> hideOnClose_;
    std::function<void()> help_;
    std::function<void()> onPlaced_;
    std::optional<WindowPlace> lastPlace_;
    SIZE firstClient_{};  // table units
    bool applying_ = false;
    bool destroyed_ = false;
    int listenerId_ = 0;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

// The window's messages of its own.
inline constexpr UINT kPostedMessage = WM_APP + 1;
inline constexpr UINT kTrayMessage = WM_APP + 2;
inline constexpr wchar_t kWindowClass[] = L"JdrankMainWindow";

}  // namespace jdrank::win32
