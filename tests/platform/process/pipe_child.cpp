// A small child for the Windows child-process tests. It finds its two pipe handles in its last
// argument, "--remote-debugging-io-pipes=<read>,<write>", and does what its first argument says:
//   echo          copies what it reads to what it writes until its input ends
//   say TEXT      writes TEXT and ends
//   args          writes each argument before the last, each followed by a line feed, and ends
//   inherited N   writes "yes" when the handle value N is open in this process, else "no"
//   spawn         starts a copy of itself that waits, writes that copy's process id and a line
//                 feed, then waits
//   wait          waits for ever
#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/wide_text.h"

namespace {

using jdrank::platform::Utf8FromWide;

HANDLE HandleFrom(const std::wstring& text) {
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(text)));
}

bool WriteAll(HANDLE pipe, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

void Echo(HANDLE in, HANDLE out) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (!WriteAll(out, std::string(buffer, got)))
            return;
    }
}

// Starts this program again with "wait"; its process id, 0 when it did not start.
DWORD SpawnWaitingCopy() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(path) + L"\" wait";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        return 0;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return started.dwProcessId;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* raw = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::vector<std::wstring> args(raw, raw + count);
    LocalFree(raw);
    const std::wstring prefix = L"--remote-debugging-io-pipes=";
    if (args.size() < 2 || args[1] == L"wait") {
        Sleep(INFINITE);
        return 0;
    }
    if (args.back().rfind(prefix, 0) != 0)
        return 2;
    const std::wstring pipes = args.back().substr(prefix.size());
    const HANDLE in = HandleFrom(pipes.substr(0, pipes.find(L',')));
    const HANDLE out = HandleFrom(pipes.substr(pipes.find(L',') + 1));
    const std::wstring& mode = args[1];
    if (mode == L"echo") {
        Echo(in, out);
    } else if (mode == L"say" && args.size() > 3) {
        WriteAll(out, Utf8FromWide(args[2]));
    } else if (mode == L"args") {
        std::string text;
        for (std::size_t i = 2; i + 1 < args.size(); ++i)
            text += Utf8FromWide(args[i]) + "\n";
        WriteAll(out, text);
    } else if (mode == L"inherited" && args.size() > 3) {
        DWORD flags = 0;
        WriteAll(out, GetHandleInformation(HandleFrom(args[2]), &flags) ? "yes" : "no");
    } else if (mode == L"spawn") {
        WriteAll(out, std::to_string(SpawnWaitingCopy()) + "\n");
        Sleep(INFINITE);
    } else {
        return 2;
    }
    return 0;
}
