#include "browser/browser_finder.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/browser_policy.h"
#include "platform/text/utf8_path.h"
#include "support/temp_dir.h"

namespace jdrank::browser {
namespace {

using platform::PathFromUtf8;
using platform::Utf8FromPath;
using std::filesystem::path;

void MakeFile(const path& file, bool program = true) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n";
    using std::filesystem::perms;
    std::filesystem::permissions(file, program ? perms::owner_all : perms::owner_read);
}

#ifdef _WIN32
// Sets an environment variable for the rest of the test and restores it afterwards.
class ScopedVariable {
  public:
    ScopedVariable(const wchar_t* name, const path& value) : name_(name) {
        if (const wchar_t* old = _wgetenv(name))
            old_ = old;
        _wputenv_s(name, value.c_str());
    }
    ~ScopedVariable() { _wputenv_s(name_, old_ ? old_->c_str() : L""); }

  private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

// Chrome before Edge; for each, Program Files, Program Files (x86), then the user's own
// folder; then the PATH. The user's folder may have a Chinese name.
TEST(BrowserFinderTest, LooksInTheInstallFoldersOfChromeAndEdgeThenOnThePath) {
    const std::string chrome = "Google/Chrome/Application/chrome.exe";
    const std::string edge = "Microsoft/Edge/Application/msedge.exe";
    const struct {
        const char* name;
        std::vector<std::string> files;  // below the temporary folder
        std::optional<std::string> expected;
    } cases[] = {
        {"nothing installed", {}, std::nullopt},
        {"edge for all users", {"x86/" + edge}, "x86/" + edge},
        {"edge in the user's folder", {"用户/" + edge}, "用户/" + edge},
        {"chrome before edge", {"x86/" + edge, "用户/" + chrome}, "用户/" + chrome},
        {"64-bit folder first", {"x86/" + chrome, "pf/" + chrome}, "pf/" + chrome},
        {"only on the path", {"bin/msedge.exe"}, "bin/msedge.exe"},
        {"install folder before the path", {"bin/chrome.exe", "pf/" + edge}, "pf/" + edge},
        {"a folder is no program", {"pf/" + chrome + "/"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        const ScopedVariable programFiles(L"ProgramFiles", root.path() / "pf");
        const ScopedVariable programFilesX86(L"ProgramFiles(x86)", root.path() / "x86");
        const ScopedVariable localAppData(L"LocalAppData", root.path() / PathFromUtf8("用户"));
        const ScopedVariable pathVariable(L"PATH", root.path() / "bin");
        for (const auto& file : c.files) {
            if (file.ends_with('/'))
                std::filesystem::create_directories(root.path() / PathFromUtf8(file));
            else
                MakeFile(root.path() / PathFromUtf8(file));
        }
        const auto found = FindBrowser(std::nullopt);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << found.value_or("");
        if (c.expected) {
            EXPECT_TRUE(std::filesystem::equivalent(PathFromUtf8(*found),
                                                    root.path() / PathFromUtf8(*c.expected)))
                << *found;
        }
    }
}

TEST(BrowserFinderTest, AGivenProgramIsTakenWhenItIsOne) {
    test::TempDir root;
    const path program = root.path() / PathFromUtf8("浏览器/chrome.exe");
    MakeFile(program);
    EXPECT_EQ(FindBrowser(Utf8FromPath(program)), Utf8FromPath(program));
    EXPECT_EQ(FindBrowser(Utf8FromPath(root.path() / "missing.exe")), std::nullopt);
    EXPECT_EQ(FindBrowser(Utf8FromPath(program.parent_path())), std::nullopt);
}
#else
// Sets PATH for the rest of the test and restores it afterwards.
class ScopedPath {
  public:
    explicit ScopedPath(const std::string& value) {
        if (const char* old = std::getenv("PATH"))
            old_ = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", old_.c_str(), 1); }

  private:
    std::string old_;
};

// The first name of the list that any PATH folder holds as a program; files that are not
// programs do not count.
TEST(BrowserFinderTest, LooksForEachNameOnThePath) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, bool> > files;  // below the temporary folder
        std::optional<std::string> expected;
    } cases[] = {
        {"nothing", {}, std::nullopt},
        {"chrome", {{"a/google-chrome", true}}, "a/google-chrome"},
        {"chromium before chrome", {{"a/google-chrome", true}, {"b/chromium", true}}, "b/chromium"},
        {"not a program", {{"a/chromium", false}, {"b/microsoft-edge", true}}, "b/microsoft-edge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        const ScopedPath path((root.path() / "a").string() + "::" + (root.path() / "b").string());
        for (const auto& [file, program] : c.files)
            MakeFile(root.path() / file, program);
        const auto found = FindBrowser(std::nullopt);
        EXPECT_EQ(found,
                  c.expected ? std::optional((root.path() / *c.expected).string()) : std::nullopt);
    }
}

TEST(BrowserFinderTest, AGivenProgramIsTakenWhenItIsOne) {
    test::TempDir root;
    MakeFile(root.path() / "browser");
    MakeFile(root.path() / "text", false);
    const auto given = (root.path() / "browser").string();
    EXPECT_EQ(FindBrowser(given), given);
    EXPECT_EQ(FindBrowser((root.path() / "text").string()), std::nullopt);
    EXPECT_EQ(FindBrowser((root.path() / "missing").string()), std::nullopt);
}
#endif

}  // namespace
}  // namespace jdrank::browser

namespace jdrank::browser {
namespace {

using platform::PathFromUtf8;
using std::filesystem::path;

// An administrator's RemoteDebuggingAllowed = 0 for Chrome or Edge is said in plain words
// (which browser, which policy, where) before any browser is started; other values, other
// browsers and no policy let the browser start.
TEST(BrowserPolicyTest, AForbiddingPolicyIsNamedWithItsBrowserAndItsPlace) {
    struct Case {
        const char* program;
        std::optional<platform::PolicyNumber> policy;
        std::vector<std::string> said;  // empty: allowed
    };
    const std::vector<Case> cases = {
        {"C:/Program Files/Google/Chrome/Application/chrome.exe",
         platform::PolicyNumber{"HKEY_LOCAL_MACHINE", 0},
         {"Google Chrome", "RemoteDebuggingAllowed",
          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Google\\Chrome", "禁止远程调试"}},
        {"D:/Edge/MSEDGE.EXE",
         platform::PolicyNumber{"HKEY_CURRENT_USER", 0},
         {"Microsoft Edge", "HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Microsoft\\Edge"}},
        {"C:/Chrome/chrome.exe", platform::PolicyNumber{"HKEY_LOCAL_MACHINE", 1}, {}},
        {"C:/Chrome/chrome.exe", std::nullopt, {}},
        {"/usr/bin/chromium", platform::PolicyNumber{"HKEY_LOCAL_MACHINE", 0}, {}},
    };
    for (const Case& c : cases) {
        std::string askedKey, askedName;
        const std::string said = RemoteDebuggingForbidden(
            PathFromUtf8(c.program), [&](std::string_view key, std::string_view name) {
                askedKey = key;
                askedName = name;
                return c.policy;
            });
        EXPECT_EQ(said.empty(), c.said.empty()) << c.program << ": " << said;
        for (const std::string& part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
        if (PolicyPlaceOf(PathFromUtf8(c.program))) {
            EXPECT_EQ(askedName, "RemoteDebuggingAllowed");
        }
    }
}

// The browser always runs with jdrank's own profile folder, never the browser's default one
// (Chrome 136 and later refuse remote debugging there): the folder is on its command line, and
// without one no browser starts.
TEST(BrowserPolicyTest, TheBrowserRunsOnlyWithJdranksOwnProfileFolder) {
    const path profile = PathFromUtf8("/tmp/jdrank 测试/data/browser-profile");
    const auto args = BrowserArguments({.program = "chromium", .profile = profile});
    EXPECT_EQ(std::count(args.begin(), args.end(), "--user-data-dir=" + profile.string()), 1);
    EXPECT_EQ(DefaultProfileFolder(PathFromUtf8("/opt/jdrank")),
              PathFromUtf8("/opt/jdrank") / "data" / "browser-profile");
    std::string error;
    EXPECT_EQ(Browser::Launch({.program = "chromium", .profile = {}}, error), nullptr);
    EXPECT_NE(error.find("用户数据文件夹"), std::string::npos) << error;
}

// A shown window opens where it is placed (beside jdrank's window) instead of maximized over it;
// a hidden one keeps the full-HD window of its own.
TEST(BrowserWindowTest, AShownWindowOpensWhereItIsPlaced) {
#ifndef _WIN32
    const char* display = std::getenv("DISPLAY");
    const std::string kept = display ? display : "";
    setenv("DISPLAY", ":99", 1);
#endif
    const auto has = [](const std::vector<std::string>& args, const std::string& flag) {
        return std::count(args.begin(), args.end(), flag) == 1;
    };
    const BrowserWindow beside{.x = -1200, .y = 40, .width = 1180, .height = 900};
    const auto placed = BrowserArguments({.program = "chromium", .profile = "p", .window = beside});
    EXPECT_TRUE(has(placed, "--window-position=-1200,40"));
    EXPECT_TRUE(has(placed, "--window-size=1180,900"));
    EXPECT_FALSE(has(placed, "--start-maximized"));
    const auto unplaced = BrowserArguments({.program = "chromium", .profile = "p"});
    EXPECT_TRUE(has(unplaced, "--start-maximized"));
    const auto hidden = BrowserArguments(
        {.program = "chromium", .profile = "p", .headless = true, .window = beside});
    EXPECT_TRUE(has(hidden, "--window-size=1920,1080"));
    EXPECT_FALSE(has(hidden, "--window-position=-1200,40"));
#ifndef _WIN32
    if (display)
        setenv("DISPLAY", kept.c_str(), 1);
    else
        unsetenv("DISPLAY");
#endif
}

#ifdef _WIN32
// The policy is read from the registry, the machine's before the user's.
TEST(BrowserPolicyTest, ThePolicyIsReadFromTheUsersRegistry) {
    const wchar_t* key = L"SOFTWARE\\Policies\\Google\\Chrome";
    DWORD zero = 0;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"RemoteDebuggingAllowed", REG_DWORD, &zero,
                              sizeof zero),
              ERROR_SUCCESS);
    const auto read = platform::ReadPolicyNumber(kChromePolicies.key, kRemoteDebuggingPolicy);
    std::string error;
    const auto launched =
        Browser::Launch({.program = "C:/Chrome/chrome.exe", .profile = "C:/p"}, error);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"RemoteDebuggingAllowed");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->hive, "HKEY_CURRENT_USER");
    EXPECT_EQ(read->value, 0u);
    EXPECT_EQ(launched, nullptr);
    EXPECT_NE(error.find("Google Chrome"), std::string::npos) << error;
    EXPECT_FALSE(platform::ReadPolicyNumber(kChromePolicies.key, kRemoteDebuggingPolicy));
}
#endif

}  // namespace
}  // namespace jdrank::browser
