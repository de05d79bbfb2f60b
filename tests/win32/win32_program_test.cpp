// jdrank.exe as a user starts it: in a folder of its own whose name is Chinese, with the demo
// site and a history file named on its command line; driven from this process by window
// messages, its history read back with jdrank-cli.exe.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "platform/process/process.h"
#include "platform/text/wide_text.h"
#include "shell/main_window_layout.h"
#include "shell/shell.h"
#include "support/temp_dir.h"
#include "window_driver.h"

namespace jdrank::test {
namespace {

// The programs built beside this test.
std::filesystem::path Built(const char* folder, const char* program) {
    return platform::ProgramFolder() / ".." / ".." / "app" / folder / program;
}

struct Started {
    PROCESS_INFORMATION info{};
    std::string output;  // its standard output, when asked for
};

// Starts `program` with `arguments` in `folder`; with `wait` reads its output until it ends.
Started Start(const std::filesystem::path& program, const std::wstring& arguments,
              const std::filesystem::path& folder, bool wait) {
    Started started;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (wait) {
        CreatePipe(&readEnd, &writeEnd, &inherit, 0);
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
    const BOOL created = CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr,
                                        nullptr, wait, CREATE_NO_WINDOW, nullptr,
                                        folder.wstring().c_str(), &startup, &started.info);
    EXPECT_TRUE(created) << "cannot start " << program.string() << ": " << GetLastError();
    if (wait) {
        CloseHandle(writeEnd);
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
            started.output.append(buffer, got);
        CloseHandle(readEnd);
        if (created)
            WaitForSingleObject(started.info.hProcess, 60000);
    }
    return started;
}

TEST(Win32ProgramTest, TheDemoSearchOfAWindowStartedInAChineseFolderIsInItsHistoryFile) {
    TempDir temp;
    const std::filesystem::path folder = temp.path() / L"排名测试";
    std::filesystem::create_directories(folder);
    for (const auto& program : {Built("win32", "jdrank.exe"), Built("cli", "jdrank-cli.exe")}) {
        ASSERT_TRUE(std::filesystem::exists(program)) << program.string();
        std::filesystem::copy_file(program, folder / program.filename());
    }
    Started window = Start(folder / "jdrank.exe", L"--demo --db 历史.sqlite", folder, false);
    const DWORD id = window.info.dwProcessId;

    // The window comes up behind its two reminders, one after the other.
    HWND main = WaitForTopWindow(id, "JdrankMainWindow", std::string(kWindowTitle));
    ASSERT_NE(main, nullptr);
    for (const std::string_view reminder : {kFirstReminder, kSecondReminder}) {
        HWND box = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            box = WaitForTopWindow(id, "#32770", std::string(kDefaultMessageTitle), 100ms);
            return box && MessageBoxText(box) == reminder;
        })) << reminder;
        EXPECT_EQ(GetWindow(box, GW_OWNER), main);
        EXPECT_TRUE(IsWindowVisible(main));
        PressButton(box, IDOK);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(box); }));
    }

    // 搜索 runs the demo search: the lists fill and the button comes back.
    HWND search = FindChild(main, "Button", "搜索");
    ASSERT_NE(search, nullptr);
    PostMessageW(search, BM_CLICK, 0, 0);
    const std::vector<HWND> lists = ChildrenOf(main, "SysListView32");
    ASSERT_GE(lists.size(), 2u);
    const auto count = [](HWND list) { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); };
    ASSERT_TRUE(PumpUntil([&] { return count(lists[1]) > 0 && IsWindowEnabled(search); }, 120s));
    EXPECT_GT(count(lists[0]), count(lists[1]));

    // Closing the window ends the program.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(window.info.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(window.info.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(window.info.hThread);
    CloseHandle(window.info.hProcess);

    // The run with its hits is in the history file the window was given.
    EXPECT_TRUE(std::filesystem::exists(folder / L"历史.sqlite"));
    Started history =
        Start(folder / "jdrank-cli.exe", L"--history --db 历史.sqlite --json", folder, true);
    EXPECT_NE(history.output.find("\"keyword\":\"苹果6s\""), std::string::npos) << history.output;
    EXPECT_NE(history.output.find("\"complete\":true"), std::string::npos) << history.output;
    EXPECT_EQ(history.output.find("\"hits\":0"), std::string::npos) << history.output;
    EXPECT_NE(history.output.find("\"hits\":"), std::string::npos) << history.output;
    CloseHandle(history.info.hThread);
    CloseHandle(history.info.hProcess);
}

}  // namespace
}  // namespace jdrank::test
