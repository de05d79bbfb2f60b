/*
 * Shows a modal window, built from plain child controls, where the user edits each field of a
 * watch pair and hands it to the caller's take function. ShowPairDialog lays out one label and one
 * edit box for each kPairFields entry at the owner's DPI. It then disables the owner and runs its
 * own message loop until the shared DialogState is done. Procedure closes on OK only when take
 * returns an empty string, while Cancel, Escape and the close box end the dialog without taking.
 */
#include "win32/pair_dialog.h"

#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

constexpr wchar_t kDialogClass[] = L"JdrankPairDialog";

// Lives on ShowPairDialog's stack and reaches Procedure through GWLP_USERDATA. done ends the loop;
// taken becomes the result and is only ever set together with done.
struct DialogState {
    const PairTake* take;
    bool done = false;
    bool taken = false;
};

LRESULT CALLBACK Procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (state && message == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
        if (LOWORD(w) == IDOK) {
            PairInput typed;
            for (std::size_t i = 0; i < std::size(kPairFields); ++i)
                typed.*kPairFields[i].text = TextOf(GetDlgItem(dialog, kPairFieldIds[i]));
            // take sees every field at once. A non-empty answer goes into the refusal label and
            // leaves done false, so the boxes keep what was typed.
            const std::string refused = (*state->take)(typed);
            if (refused.empty()) {
                state->taken = state->done = true;
            } else {
                SetText(GetDlgItem(dialog, kPairRefusalId), refused);
            }
            return 0;
        }
        if (LOWORD(w) == IDCANCEL) {
            state->done = true;
            return 0;
        }
    }
    // Handled here instead of by DefWindowProcW, which would destroy the window while the loop
    // still uses it; ShowPairDialog destroys it after the loop.
    if (state && message == WM_CLOSE) {
        state->done = true;
        return 0;
    }
    return DefWindowProcW(dialog, message, w, l);
}

void RegisterDialogClass() {
    static const bool registered = [] {
        WNDCLASSEXW dialogClass{};
        dialogClass.cbSize = sizeof dialogClass;
        dialogClass.lpfnWndProc = Procedure;
        dialogClass.hInstance = GetModuleHandleW(nullptr);
        dialogClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        dialogClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        dialogClass.lpszClassName = kDialogClass;
        return RegisterClassExW(&dialogClass) != 0;
    }();
    (void)registered;
}

}  // namespace

bool ShowPairDialog(HWND owner, const PairInput& initial, const std::string& title,
                    const PairTake& take) {
    RegisterDialogClass();
    // Sizes are given in 96-DPI units and scaled by s, so at 144 DPI s(360) is 540. With six
    // fields the client area is 360 by 86 + 180 = 266 units, which holds the rows, the refusal
    // line at y 192 and the buttons ending at 244.
    const int dpi = owner ? static_cast<int>(GetDpiForWindow(owner)) : 96;
    const auto s = [dpi](int value) { return MulDiv(value, dpi, 96); };
    RECT frame{0, 0, s(360), s(86 + 30 * static_cast<int>(std::size(kPairFields)))};
    AdjustWindowRectExForDpi(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME,
                             static_cast<UINT>(dpi));
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HWND dialog = CreateWindowExW(
        WS_EX_DLGMODALFRAME, kDialogClass, Wide(title).c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
        ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
        ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2, width, height, owner,
        nullptr, GetModuleHandleW(nullptr), nullptr);
    DialogState state{&take};
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0));
    if (!font && owner) {
        if (HWND child = GetWindow(owner, GW_CHILD))
            font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    }
    const auto make = [&](const wchar_t* kind, const std::string& text, DWORD style, int id, int x,
                          int y, int w, int h, DWORD ex = 0) {
        HWND control =
            CreateWindowExW(ex, kind, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, s(x), s(y),
                            s(w), s(h), dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return control;
    };
    int y = 12;
    for (std::size_t i = 0; i < std::size(kPairFields); ++i) {
        make(L"STATIC", std::string(kPairFields[i].label), SS_LEFT, -1, 12, y + 3, 64, 20);
        make(L"EDIT", initial.*kPairFields[i].text, WS_TABSTOP | ES_AUTOHSCROLL, kPairFieldIds[i],
             80, y, 266, 24, WS_EX_CLIENTEDGE);
        y += 30;
    }
    make(L"STATIC", "", SS_LEFT | SS_NOPREFIX, kPairRefusalId, 12, y, 334, 22);
    make(L"BUTTON", "确定", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 190, y + 26, 74, 26);
    make(L"BUTTON", "取消", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 272, y + 26, 74, 26);

    // Disabling the owner makes the window modal. The owner is enabled again before the dialog is
    // destroyed, so activation can return to it.
    EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(GetDlgItem(dialog, kPairKeywordId));
    MSG message{};
    while (!state.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
            (message.hwnd == dialog || IsChild(dialog, message.hwnd))) {
            state.done = true;
            continue;
        }
        if (IsDialogMessageW(dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // GetMessageW ended the loop on WM_QUIT, so the quit is posted again and the caller's own loop
    // ends too.
    if (message.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(message.wParam));
    EnableWindow(owner, TRUE);
    // Cleared before DestroyWindow so that Procedure never touches state during destruction or
    // after this function returns.
    SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
    DestroyWindow(dialog);
    SetForegroundWindow(owner);
    return state.taken;
}

}  // namespace jdrank::win32
