/*
 * Windows versions of the process queries, built on Win32 calls: arguments are read again from the
 * UTF-16 command line, the program folder comes from the module file name, and every wide string
 * crosses to UTF-8 through Utf8FromWide.
 */
#include <windows.h>

#include <shellapi.h>

#include "platform/process/process.h"
#include "platform/text/wide_text.h"

namespace jdrank::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    // Falls back to argv when parsing fails; element 0 is the program name, so the copy starts at
    // 1.
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::filesystem::path ProgramFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (size == 0)
            break;
        // A size equal to the buffer means the name was cut off, so the buffer doubles from
        // MAX_PATH and gives up once it has reached 32768 characters.
        if (size < name.size()) {
            name.resize(size);
            return std::filesystem::path(name).parent_path();
        }
        if (name.size() >= 32768)
            break;
        name.resize(name.size() * 2);
    }
    std::error_code error;
    return std::filesystem::current_path(error);
}

void PrepareConsole() {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = GetStdHandle(stream);
        DWORD mode = 0;
        // Streams that are not consoles, such as a redirected file, fail GetConsoleMode and keep
        // their mode.
        if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
            SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

bool ProcessRunning(long pid) {
    if (pid <= 0)
        return false;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // Access denied means the process exists but may not be opened, so it still counts as running.
    if (process == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle is signalled once the process exits, so a timeout means it still runs.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

std::string HostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size))
        return {};
    return Utf8FromWide(std::wstring(name, size));
}

}  // namespace jdrank::platform
