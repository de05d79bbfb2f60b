/*
 * Puts one notification-area icon (id 1) on the main window and routes its mouse messages, which
 * come to the window as kTrayMessage, to Message. Every Shell_NotifyIconW call gets its structure
 * from Data, so add, modify and delete all carry the same window, id, class icon and current tip.
 * shown_ records whether the add succeeded: SetTip only stores the tip while the icon is away,
 * Notify adds the icon first, and the destructor removes it.
 */
#include "win32/tray_icon.h"

#include <cwchar>

#include "win32/main_window.h"
#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

constexpr UINT kIconId = 1;
constexpr UINT kShowCommand = 1, kExitCommand = 2;

// Copies at most size - 1 characters and always ends with a NUL, so long text is cut to fit the
// fixed arrays; for example, 200 characters into the 128-character szTip keep 127. size must be at
// least 1.
void CopyInto(wchar_t* into, std::size_t size, const std::wstring& text) {
    const std::size_t n = std::min(text.size(), size - 1);
    std::wmemcpy(into, text.data(), n);
    into[n] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon(MainWindow& window) : window_(window) {
    window_.OnMessage(kTrayMessage, [this](WPARAM w, LPARAM l) { return Message(w, l); });
}

TrayIcon::~TrayIcon() {
    Hide();
}

NOTIFYICONDATAW TrayIcon::Data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_.Handle();
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kTrayMessage;
    // The icon is the window class's icon, read again on each call.
    data.hIcon = reinterpret_cast<HICON>(GetClassLongPtrW(window_.Handle(), GCLP_HICON));
    CopyInto(data.szTip, std::size(data.szTip), tip_);
    return data;
}

bool TrayIcon::Show() {
    if (shown_)
        return true;
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // A failed add leaves shown_ false, so the next Show or Notify tries again.
    shown_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    return shown_;
}

void TrayIcon::Hide() {
    if (!shown_)
        return;
    NOTIFYICONDATAW data = Data(0);
    Shell_NotifyIconW(NIM_DELETE, &data);
    shown_ = false;
}

void TrayIcon::SetTip(const std::string& text) {
    tip_ = Wide(text);
    if (!shown_)
        return;
    NOTIFYICONDATAW data = Data(NIF_TIP);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::Notify(const std::string& title, const std::string& text) {
    // Recorded before the icon is added, so the list grows even when there is no notification
    // area.
    notified_.push_back(text);
    if (!Show())
        return;
    NOTIFYICONDATAW data = Data(NIF_INFO);
    CopyInto(data.szInfoTitle, std::size(data.szInfoTitle), Wide(title));
    CopyInto(data.szInfo, std::size(data.szInfo), Wide(text));
    data.dwInfoFlags = NIIF_WARNING;
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::Restore() {
    ShowWindow(window_.Handle(), SW_SHOW);
    ShowWindow(window_.Handle(), SW_RESTORE);
    SetForegroundWindow(window_.Handle());
}

LRESULT TrayIcon::Message(WPARAM, LPARAM l) {
    // LOWORD holds the mouse or menu event in the callback's lParam.
    switch (LOWORD(l)) {
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            Restore();
            break;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU: {
            HMENU menu = CreatePopupMenu();
            AppendMenuW(menu, MF_STRING, kShowCommand, L"显示窗口");
            AppendMenuW(menu, MF_STRING, kExitCommand, L"退出");
            POINT at{};
            GetCursorPos(&at);
            // The window is made foreground before TrackPopupMenu so that the menu closes when the
            // user clicks elsewhere.
            SetForegroundWindow(window_.Handle());
            // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and returns 0
            // when the menu is dismissed, which matches neither command.
            const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                               window_.Handle(), nullptr);
            DestroyMenu(menu);
            if (chosen == kShowCommand)
                Restore();
            else if (chosen == kExitCommand)
                DestroyWindow(window_.Handle());
            break;
        }
        default:
            break;
    }
    return 0;
}

}  // namespace jdrank::win32
