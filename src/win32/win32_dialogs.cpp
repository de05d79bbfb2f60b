/*
 * Implements the shell's window, message-box and file-dialog ports over Win32, with strings
 * crossing as UTF-8 and widened only at the system calls. Win32TopWindows lists every top-level
 * window with its process, thread, text and class, so the shell can pick an owner for a message
 * box. The save and open dialogs share one setup: a path buffer of kPathChars characters, a filter
 * turned into NUL-separated form, and flags that leave the process's current folder unchanged.
 */
#include "win32/win32_dialogs.h"

#include <commdlg.h>

#include <vector>

#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

// EnumWindows callback; into is the vector passed by CollectTopWindows. Returning TRUE keeps the
// enumeration going over every window. Class names are cut at 255 characters.
BOOL CALLBACK CollectOne(HWND window, LPARAM into) {
    auto& windows = *reinterpret_cast<std::vector<TopWindowInfo>*>(into);
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(window, &processId);
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    windows.push_back({.handle = window,
                       .processId = processId,
                       .threadId = threadId,
                       .windowText = TextOf(window),
                       .className = Utf8(className)});
    return TRUE;
}

// "desc|pattern|desc|pattern" as the dialogs want it: each part ended by a NUL, two at the end.
std::wstring FilterText(const std::string& filter) {
    // For example, "Text|*.txt" becomes "Text\0*.txt\0\0". The second pushed NUL together with
    // c_str's terminator gives the ending the dialogs need.
    std::wstring text = Wide(filter);
    for (wchar_t& c : text) {
        if (c == L'|')
            c = L'\0';
    }
    text.push_back(L'\0');
    text.push_back(L'\0');
    return text;
}

// Room for paths longer than MAX_PATH; the dialogs are told the same count through nMaxFile.
constexpr DWORD kPathChars = 32768;

}  // namespace

std::vector<TopWindowInfo> Win32TopWindows::CollectTopWindows() const {
    std::vector<TopWindowInfo> windows;
    // Windows of all processes are collected; the caller compares processId with CurrentProcessId
    // to find its own.
    EnumWindows(CollectOne, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool Win32TopWindows::IsWindowVisible(WindowHandle window) const {
    return ::IsWindowVisible(static_cast<HWND>(window)) != FALSE;
}

std::uint32_t Win32TopWindows::CurrentProcessId() const {
    return GetCurrentProcessId();
}

MessageButton Win32MessagePresenter::Present(const MessageRequest& request) {
    // The shell's button and icon styles are the system's MB_ values, its buttons the IDs.
    const int pressed = MessageBoxW(static_cast<HWND>(request.owner), Wide(request.text).c_str(),
                                    Wide(request.title).c_str(), request.style | MB_SETFOREGROUND);
    // MessageBoxW returns 0 on failure, which reads as Cancel; any other result is cast straight
    // to the shell's button value.
    return pressed <= 0 ? MessageButton::Cancel : static_cast<MessageButton>(pressed);
}

std::string ShowSaveDialog(HWND owner, const std::string& initialFolder, const std::string& title,
                           const std::string& filter, int filterIndex) {
    // The buffer starts as all NULs, so the dialog opens with no file name filled in.
    std::vector<wchar_t> file(kPathChars, L'\0');
    const std::wstring folder = Wide(initialFolder), caption = Wide(title);
    const std::wstring filters = FilterText(filter);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    // An index below 1 is raised to 1, since 0 would ask for a custom filter.
    dialog.nFilterIndex = static_cast<DWORD>(filterIndex < 1 ? 1 : filterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kPathChars;
    // An empty folder passes nullptr, so the dialog picks its own start folder.
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = caption.c_str();
    // OFN_PATHMUSTEXIST requires the folder to exist, but not the file. OFN_NOCHANGEDIR keeps the
    // current folder, so relative paths elsewhere keep their meaning.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // Cancel and errors both return false, and both give an empty string.
    if (!GetSaveFileNameW(&dialog))
        return {};
    return Utf8(file.data());
}

std::string ShowOpenDialog(HWND owner, const std::string& initialFolder, const std::string& title,
                           const std::string& filter) {
    std::vector<wchar_t> file(kPathChars, L'\0');
    const std::wstring folder = Wide(initialFolder), caption = Wide(title);
    const std::wstring filters = FilterText(filter);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kPathChars;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = caption.c_str();
    // OFN_FILEMUSTEXIST accepts only files that already exist.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog))
        return {};
    return Utf8(file.data());
}

}  // namespace jdrank::win32
