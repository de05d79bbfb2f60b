/*
 * Builds and runs the Win32 main window. The constructor registers one window class, creates the
 * window hidden and disabled, makes each control from the layout tables, and only then routes
 * messages to this object. Procedure finds the object through GWLP_USERDATA and hands every
 * message to Receive, which sends WM_COMMAND to Command and WM_NOTIFY to Notify; both try the
 * built-in handling first and then the handlers given to OnCommand, OnNotify, OnTimer and
 * OnMessage. Layout sizes are kept in 96-dpi table units and scaled on placement. Post queues
 * tasks from any thread, and RunPosted runs them on the window's thread.
 */
#include "win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

#include "search/row_cells.h"
#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

// Turns a RECT's two corners into left, top, width and height; {10,20,110,70} becomes
// {10,20,100,50}.
ScreenRect Rect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// The work area (without the taskbar) of every monitor.
std::vector<ScreenRect> WorkAreas() {
    std::vector<ScreenRect> areas;
    // The lambda runs once per monitor and gets the vector's address through the LPARAM; returning
    // TRUE keeps the enumeration going. A monitor whose info cannot be read is skipped, so the
    // result can be empty.
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info))
                reinterpret_cast<std::vector<ScreenRect>*>(found)->push_back(Rect(info.rcWork));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

void RegisterWindowClass() {
    // The static initialiser runs once per process, so the common controls are initialised and the
    // class registered only for the first window. A failed registration is not tried again.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES |
                                                           ICC_BAR_CLASSES | ICC_LINK_CLASS |
                                                           ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        // Messages sent during CreateWindowExW reach DefWindowProcW, because the object pointer is
        // not stored yet.
        windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // Icon resource 1 of the executable; without it, the stock application icon.
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        if (!windowClass.hIcon)
            windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

// Turns 96-dpi table units into pixels with rounding; at 144 dpi, 100 becomes 150.
int Scaled(int value, int dpi) {
    return MulDiv(value, dpi, 96);
}

}  // namespace

MainWindow::MainWindow(ui::UiModel& ui, const RowColouring& colours) : ui_(ui), colours_(colours) {
    RegisterWindowClass();
    window_ = CreateWindowExW(0, kWindowClass, Wide(kWindowTitle).c_str(), WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    // The pointer is stored before the procedure is swapped, so the first message Procedure gets
    // can already find this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    Build();
    ShowModelState();
    Subscribe();
    // The window is also not visible yet; ShowAndEnable shows and enables it.
    EnableWindow(window_, FALSE);
}

MainWindow::~MainWindow() {
    // Unsubscribing first keeps model changes away from an object being torn down. Clearing the
    // user data makes Procedure pass any messages raised by DestroyWindow to DefWindowProcW.
    ui_.Unsubscribe(listenerId_);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    if (!destroyed_)
        DestroyWindow(window_);
    if (font_)
        DeleteObject(font_);
}

int MainWindow::Dpi() const {
    const UINT dpi = GetDpiForWindow(window_);
    // GetDpiForWindow gives 0 on failure; 96 then means no scaling.
    return dpi == 0 ? 96 : static_cast<int>(dpi);
}

void MainWindow::Build() {
    const int dpi = Dpi();
    // The window was created at the unscaled table size; here it gets the size for its dpi.
    SetWindowPos(window_, nullptr, 0, 0, Scaled(kWindowWidth, dpi), Scaled(kWindowHeight, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const ControlLayout& layout : kControls) {
        const int id = controls_.NextId();
        HWND control = nullptr;
        if (layout.kind == ControlKind::ListView) {
            // The first result list takes the item columns and the items model. Every other list
            // view takes the hit columns and the hits model.
            const bool items = layout.name == kResultLists[0].name;
            auto list =
                std::make_unique<ReportList>(window_, id,
                                             items ? std::span<const ListColumn>(kItemListColumns)
                                                   : std::span<const ListColumn>(kHitListColumns));
            const ui::ListModel& model = ui_.List(items ? ui::ListId::Items : ui::ListId::Hits);
            list->SetCellPaint(
                [this, &model](int row, int column) -> std::optional<ReportList::Paint> {
                    const auto paint = colours_.PaintFor(model, row, column);
                    if (!paint)
                        return std::nullopt;
                    return ReportList::Paint{paint->text, paint->back};
                });
            control = list->Handle();
            (items ? items_ : hits_) = std::move(list);
        } else if (layout.kind == ControlKind::StatusBar) {
            control = status_ =
                CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
        } else {
            control = CreateTableControl(window_, layout, id);
        }
        // A control that failed to create gets no id entry and no edit-box binding.
        if (!control)
            continue;
        controls_.Add(layout, control, id, kAnchors);
        for (const EditBoxBinding& box : kEditBoxes) {
            if (box.name == layout.name) {
                // The handle-to-field map lets Command send each EN_CHANGE to the right model
                // field.
                editBoxes_.emplace(control, box.field);
                SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit but the system's
            }
        }
    }
    HWND tabs = controls_.Find(kTabControl);
    int index = 0;
    // Captions go in kTabPages order, so tab index i is kTabPages[i], which Notify and ShowPage
    // count on.
    for (const std::string_view page : kTabPages) {
        std::wstring caption = Wide(page);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index++),
                     reinterpret_cast<LPARAM>(&item));
    }
    RECT client{};
    GetClientRect(window_, &client);
    // The first client size in 96-dpi units, taken after the SetWindowPos above, is what Growth
    // measures against; a 1200-pixel client at 144 dpi is 800.
    firstClient_ = {MulDiv(client.right, 96, dpi), MulDiv(client.bottom, 96, dpi)};
    // The font is made before Layout because Place hands font_ to the controls.
    UpdateFont();
    Layout();
    ShowPage(kTabPages[0]);
}

void MainWindow::UpdateFont() {
    const int dpi = Dpi();
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // The system's message font (on a Chinese system 微软雅黑 UI) at the window's dpi.
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                    static_cast<UINT>(dpi))) {
        // Falls back to the metrics at the system's dpi when the per-dpi call fails.
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    }
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    // If no font can be made, the current one stays in use.
    if (!font)
        return;
    if (font_)
        DeleteObject(font_);
    font_ = font;
}

SIZE MainWindow::Growth() const {
    RECT client{};
    GetClientRect(window_, &client);
    const int dpi = Dpi();
    // At 120 dpi a 1250-pixel client is 1000 units; with a first width of 900 the window is 100
    // wider. A negative growth becomes 0, so controls never shrink below their table places.
    const LONG wider = MulDiv(client.right, 96, dpi) - firstClient_.cx;
    const LONG taller = MulDiv(client.bottom, 96, dpi) - firstClient_.cy;
    return {wider > 0 ? wider : 0, taller > 0 ? taller : 0};
}

void MainWindow::Layout() {
    const SIZE growth = Growth();
    const int dpi = Dpi();
    controls_.Place(dpi, growth.cx, growth.cy, font_);
    // The two parts of the table, and one for the next scheduled run.
    const int first = Scaled(kStatusParts[0].width, dpi);
    // SB_SETPARTS takes each part's right edge in pixels, and -1 runs the last part to the
    // window's edge; widths 200 and 150 at 96 dpi give 200, 350, -1.
    int parts[3] = {first, first + Scaled(kStatusParts[1].width, dpi), -1};
    SendMessageW(status_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    // These callbacks run after the controls are placed, so they see the new positions.
    for (const auto& resized : resized_)
        resized();
}

void MainWindow::ShowPage(std::string_view page) {
    HWND tabs = controls_.Find(kTabControl);
    for (std::size_t i = 0; i < kTabPages.size(); ++i) {
        // A tab is selected only when it is not already. TCM_SETCURSEL sends no TCN_SELCHANGE, so
        // this does not call back into ShowPage.
        if (kTabPages[i] == page && SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != LRESULT(i))
            SendMessageW(tabs, TCM_SETCURSEL, i, 0);
    }
    // Controls are shown first, then the page listeners run in the order they were added.
    controls_.ShowPage(page);
    for (const auto& shown : pageShown_)
        shown(page);
}

void MainWindow::ShowAndEnable(const std::optional<WindowPlace>& kept) {
    RECT frame{};
    GetWindowRect(window_, &frame);
    // With no kept place, `placed` stays empty and the window is centred instead.
    const auto placed = kept ? PlaceOnScreens(kept->rect, WorkAreas(), frame.right - frame.left,
                                              frame.bottom - frame.top)
                             : std::nullopt;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (placed) {
        SetWindowPos(window_, nullptr, placed->left, placed->top, placed->width, placed->height,
                     SWP_NOZORDER);
    } else if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        // In the middle of the work area of the monitor it is on.
        const RECT& area = monitor.rcWork;
        // A work area 1920 wide and a window 1000 wide give a left edge of 460.
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
                     area.top + (area.bottom - area.top - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    // The window is maximized only when a kept place was used and was maximized.
    ShowWindow(window_, placed && kept->maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    EnableWindow(window_, TRUE);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    // Runs after the window is shown, so it reports the final place.
    if (onPlaced_)
        onPlaced_();
}

browser::BrowserWindow MainWindow::BrowserPlace() const {
    RECT frame{}, stop{};
    GetWindowRect(window_, &frame);
    GetWindowRect(Control("按钮4"), &stop);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // If the monitor's info cannot be read, the window's own frame stands in for the work area.
    ScreenRect area = Rect(frame);
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor))
        area = Rect(monitor.rcWork);
    return BrowserBeside(Rect(frame), Rect(stop), area);
}

void MainWindow::OnCommand(std::string_view control, std::function<void(int)> handler) {
    // An unknown control name drops the handler. Each control keeps one handler; a later one
    // replaces it.
    if (const auto* placed = controls_.ByName(control))
        commands_[placed->id] = std::move(handler);
}

void MainWindow::OnNotify(std::function<bool(NMHDR*, LRESULT&)> handler) {
    notifies_.push_back(std::move(handler));
}

void MainWindow::OnTimer(int ms, std::function<void()> tick) {
    // Ids count up from 100 and entries are never removed, so each call gets its own timer.
    const UINT_PTR id = 100 + timers_.size();
    timers_[id] = std::move(tick);
    SetTimer(window_, id, static_cast<UINT>(ms), nullptr);
}

void MainWindow::OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    // Each message keeps one handler; a later one replaces it.
    messages_[message] = std::move(handler);
}

void MainWindow::Post(std::function<void()> task) {
    bool first = false;
    {
        std::lock_guard lock(postedMutex_);
        // A message is posted only when the queue was empty. Until RunPosted empties it, later
        // tasks ride on that message.
        first = posted_.empty();
        posted_.push_back(std::move(task));
    }
    // One message wakes the window for every task queued meanwhile.
    if (first)
        PostMessageW(window_, kPostedMessage, 0, 0);
}

void MainWindow::RunPosted() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedMutex_);
        // The queue is swapped out under the lock and run outside it. A task that posts again adds
        // to a fresh queue, which posts a new message, and does not deadlock.
        tasks.swap(posted_);
    }
    for (auto& task : tasks)
        task();
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // No object before the constructor stores it and after the destructor clears it.
    if (!self)
        return DefWindowProcW(window, message, w, l);
    return self->Receive(message, w, l);
}

LRESULT MainWindow::Receive(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case kPostedMessage:
            RunPosted();
            return 0;
        case WM_SIZE:
            Layout();
            if (onPlaced_)
                onPlaced_();
            return 0;
        case WM_MOVE:
            if (onPlaced_)
                onPlaced_();
            return 0;
        case WM_GETMINMAXINFO: {
            // The first size is the smallest.
            auto* info = reinterpret_cast<MINMAXINFO*>(l);
            // The first size at the current dpi is the smallest the user can drag the window to.
            info->ptMinTrackSize = {Scaled(kWindowWidth, Dpi()), Scaled(kWindowHeight, Dpi())};
            return 0;
        }
        case WM_DPICHANGED: {
            // For WM_DPICHANGED, lParam points at the suggested rectangle for the new dpi. The
            // font is remade first, so the Layout after the move uses it.
            const RECT* suggested = reinterpret_cast<const RECT*>(l);
            UpdateFont();
            SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            Layout();
            return 0;
        }
        case WM_COMMAND:
            // LOWORD is the control id, HIWORD the notification code.
            Command(LOWORD(w), HIWORD(w));
            return 0;
        case WM_CTLCOLORSTATIC: {
            // A transparent label shows what lies under it (the tab page's colour).
            const auto* placed = controls_.ById(GetDlgCtrlID(reinterpret_cast<HWND>(l)));
            // Only transparent labels are changed; other statics get the default colours.
            if (placed && placed->layout->kind == ControlKind::TransparentLabel) {
                SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
                return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            }
            break;
        }
        case WM_NOTIFY:
            return Notify(reinterpret_cast<NMHDR*>(l));
        case WM_TIMER:
            // Only timers made by OnTimer are taken here; any other falls to DefWindowProcW.
            if (const auto it = timers_.find(w); it != timers_.end()) {
                it->second();
                return 0;
            }
            break;
        case WM_CLOSE:
            // When the hide callback says true, the window is only hidden and the loop goes on.
            // Otherwise destroying it ends the loop through WM_DESTROY.
            if (hideOnClose_ && hideOnClose_()) {
                ShowWindow(window_, SW_HIDE);
                return 0;
            }
            DestroyWindow(window_);
            return 0;
        case WM_DESTROY: {
            // The place to keep: the window's own, not maximized.
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            // rcNormalPosition is the restored rectangle even while maximized, so the maximized
            // state is kept separately.
            if (GetWindowPlacement(window_, &placement))
                lastPlace_ = WindowPlace{.rect = Rect(placement.rcNormalPosition),
                                         .maximized = placement.showCmd == SW_SHOWMAXIMIZED};
            // The flag stops the destructor from destroying the window again and the message loop
            // from touching it. PostQuitMessage(0) ends RunMessageLoop with 0.
            destroyed_ = true;
            PostQuitMessage(0);
            return 0;
        }
        default:
            if (const auto it = messages_.find(message); it != messages_.end())
                return it->second(w, l);
            break;
    }
    return DefWindowProcW(window_, message, w, l);
}

void MainWindow::Command(int id, int code) {
    const auto* placed = controls_.ById(id);
    if (!placed)
        return;
    const std::string_view name = placed->layout->name;
    // applying_ is set while the model is being written into the controls. The checkbox write is
    // skipped then, so the model does not get its own change back.
    if (code == EN_CHANGE) {
        if (const auto box = editBoxes_.find(placed->handle); box != editBoxes_.end())
            EditChanged(box->second);
    } else if (code == BN_CLICKED) {
        const auto relay = [](const std::function<void()>& event) {
            if (event)
                event();
        };
        if (name == "按钮1")
            relay(events_.searchClicked);
        else if (name == "按钮2")
            relay(events_.filterClicked);
        else if (name == "按钮3")
            relay(events_.saveClicked);
        else if (name == "按钮4")
            relay(events_.stopClicked);
        else if (name == "按钮11")
            relay(events_.cookieFileClicked);
        else if (name == "按钮12")
            relay(events_.clearHitsClicked);
        else if (name == "选择框1" && !applying_)
            ui_.SetChecked(SendMessageW(placed->handle, BM_GETCHECK, 0, 0) == BST_CHECKED);
    }
    // The handler from OnCommand runs after the built-in handling, for every notification code.
    if (const auto it = commands_.find(id); it != commands_.end())
        it->second(code);
}

LRESULT MainWindow::Notify(NMHDR* header) {
    LRESULT result = 0;
    for (const ui::ListId id : {ui::ListId::Items, ui::ListId::Hits}) {
        ReportList& list = List(id);
        if (header->hwndFrom != list.Handle())
            continue;
        // The ReportList gets each of its notifications first; when it handles one, its result is
        // returned.
        if (list.Notify(header, result))
            return result;
        if (header->code == LVN_ITEMCHANGED && !applying_) {
            const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
            // Only state changes such as selection are copied to the model, not text changes.
            if (change->uChanged & LVIF_STATE)
                ui_.List(id).SetSelectedRow(list.SelectedRow());
            return 0;
        }
        if (header->code == NM_DBLCLK) {
            ui_.List(id).SetSelectedRow(list.SelectedRow());
            // The double-click event fires only when a row is selected after syncing.
            if (events_.listDoubleClicked && list.SelectedRow() >= 0)
                events_.listDoubleClicked(id);
            return 0;
        }
    }
    if (header->hwndFrom == controls_.Find(kTabControl) && header->code == TCN_SELCHANGE) {
        const auto index = SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0);
        // TCM_GETCURSEL gives -1 when no tab is selected, so the range check skips that.
        if (index >= 0 && index < static_cast<LRESULT>(kTabPages.size()))
            ShowPage(kTabPages[static_cast<std::size_t>(index)]);
        return 0;
    }
    if (header->hwndFrom == controls_.Find(kHyperLink) &&
        (header->code == NM_CLICK || header->code == NM_RETURN)) {
        if (help_)
            help_();
        return 0;
    }
    // Handlers run in the order they were added; the first that returns true decides the result.
    for (const auto& notify : notifies_) {
        if (notify(header, result))
            return result;
    }
    return DefWindowProcW(window_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(header));
}

int MainWindow::RunMessageLoop() {
    // The search boxes' handles are looked up once before the loop starts.
    std::array<HWND, kSearchBoxes.size()> searchBoxes{};
    std::transform(kSearchBoxes.begin(), kSearchBoxes.end(), searchBoxes.begin(),
                   [this](std::string_view box) { return Control(box); });
    MSG message{};
    // GetMessageW gives 0 on WM_QUIT and -1 on error, and both end the loop. WM_QUIT's wParam is
    // the exit code.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Keys are taken only while the window lives, and only when the key goes to the window or
        // one of its children.
        if (!destroyed_ && message.message == WM_KEYDOWN &&
            (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
            if (message.wParam == VK_ESCAPE) {
                PostMessageW(window_, WM_CLOSE, 0, 0);
                continue;
            }
            if (message.wParam == VK_RETURN && std::find(searchBoxes.begin(), searchBoxes.end(),
                                                         message.hwnd) != searchBoxes.end()) {
                // Enter searches only while 按钮1 is enabled, as a click would. The key is consumed
                // either way.
                if (events_.searchClicked && IsWindowEnabled(Control("按钮1")))
                    events_.searchClicked();
                continue;
            }
        }
        // IsDialogMessageW gives Tab movement between controls; a message it handles is not
        // dispatched again.
        if (!destroyed_ && IsDialogMessageW(window_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace jdrank::win32
