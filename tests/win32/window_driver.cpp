#include "window_driver.h"

#include "platform/text/wide_text.h"

namespace jdrank::test {

namespace {

struct Search {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND window, LPARAM into) {
    auto& search = *reinterpret_cast<Search*>(into);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search.processId && IsWindowVisible(window))
        search.found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM into) {
    reinterpret_cast<std::vector<HWND>*>(into)->push_back(window);
    return TRUE;
}

}  // namespace

std::string TextOfWindow(HWND window) {
    // WM_GETTEXT reaches a window of another process too (the system copies the text).
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                  reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return platform::Utf8FromWide(text);
}

std::string ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return platform::Utf8FromWide(name);
}

std::vector<HWND> TopWindowsOf(DWORD processId) {
    Search search{processId ? processId : GetCurrentProcessId(), {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForTopWindow(DWORD processId, const std::string& className, const std::string& title,
                      std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    PumpUntil(
        [&] {
            for (HWND window : TopWindowsOf(processId)) {
                if (ClassOf(window) == className && TextOfWindow(window) == title) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

std::vector<HWND> ChildrenOf(HWND parent, const std::string& className) {
    std::vector<HWND> all, matching;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&all));
    for (HWND child : all) {
        if (ClassOf(child) == className)
            matching.push_back(child);
    }
    return matching;
}

HWND FindChild(HWND parent, const std::string& className, const std::string& text) {
    for (HWND child : ChildrenOf(parent, className)) {
        if (text.empty() || TextOfWindow(child) == text)
            return child;
    }
    return nullptr;
}

std::string MessageBoxText(HWND box) {
    HWND text = GetDlgItem(box, 0xFFFF);
    return text ? TextOfWindow(text) : std::string();
}

void PressButton(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ChooseFile(HWND dialog, const std::filesystem::path& file) {
    // The file name box: the combo box of newer dialogs (cmb13), the edit box of older ones
    // (edt1), else the first edit box.
    HWND name = GetDlgItem(dialog, 0x47C);
    if (!name)
        name = GetDlgItem(dialog, 0x480);
    if (!name)
        name = FindChild(dialog, "Edit");
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.wstring().c_str()));
    PressButton(dialog, IDOK);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

RECT ChildRect(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace jdrank::test
