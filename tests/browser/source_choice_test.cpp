/*
 * Checks how ChooseSource picks the plain HTTP source or a browser, or returns a SourceProblem,
 * for each mix of asks and for whether a browser program can be found on PATH. The fixture writes
 * an executable script named chromium into a temporary folder. Each case then points PATH either
 * at that folder or at an empty subfolder, and TearDown puts the old PATH back. Outcome reduces
 * each result to a short label and checks that the choice's fields agree with its name. One test
 * runs the table of cases; the other checks where the browser's program, profile and headless
 * setting come from.
 */
#include "browser/source_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace jdrank::browser {
namespace {

// A PATH holding one fake browser program (or none), put back at the end.
class SourceChoiceTest : public ::testing::Test {
  protected:
    // The script only has to exist and be executable for a PATH search to find it; nothing here
    // runs it.
    void SetUp() override {
        const char* path = std::getenv("PATH");
        // A missing PATH is kept as an empty string, so TearDown then sets PATH to empty rather
        // than leaving it unset.
        oldPath_ = path ? path : "";
        const auto program = folder_ / "chromium";
        std::ofstream(program) << "#!/bin/sh\n";
        // owner_all gives the owner read, write and execute, which is what lets the file count as
        // a program.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(folder_ / "empty");
    }
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }
    void BrowserOnPath(bool found) {
        // With found false, PATH holds only the empty folder, so no chromium can be reached
        // through it.
        const auto folder = found ? folder_.path() : folder_ / "empty";
        setenv("PATH", folder.c_str(), 1);
    }

    std::string oldPath_;
    test::TempDir folder_;
};

struct ChoiceCase {
    const char* label;
    bool browserFound;
    SourceAsk ask;
    std::string expected;  // "http", "browser", or "no-such-browser" / "no-browser"
};

std::string Outcome(const std::variant<SourceChoice, SourceProblem>& chosen) {
    if (const auto* choice = std::get_if<SourceChoice>(&chosen)) {
        // A choice named http must carry a null factory, and only a choice named browser may carry
        // browser settings.
        EXPECT_EQ(choice->factory == nullptr, choice->name == "http") << choice->name;
        EXPECT_EQ(choice->browser.has_value(), choice->name == "browser") << choice->name;
        return choice->name;
    }
    // Any SourceProblem other than NoSuchBrowser is labelled no-browser.
    return std::get<SourceProblem>(chosen) == SourceProblem::NoSuchBrowser ? "no-such-browser"
                                                                           : "no-browser";
}

TEST_F(SourceChoiceTest, TheSourceEachAskGets) {
    // As the rows show, with no source asked a found browser wins and otherwise http is used. A
    // search of another site falls back to http unless the browser is asked for. A login needs the
    // browser even over an http ask, and fails when none is found. A named program that does not
    // exist is no-such-browser even when http is asked.
    const ChoiceCase cases[] = {
        {"found: the browser", true, {}, "browser"},
        {"none found: http", false, {}, "http"},
        {"another site: http", true, {.otherSite = true}, "http"},
        {"another site, browser asked", true, {.source = "browser", .otherSite = true}, "browser"},
        {"http asked", true, {.source = "http"}, "http"},
        {"browser asked, none found", false, {.source = "browser"}, "no-browser"},
        {"login: the browser", true, {.source = "http", .login = true}, "browser"},
        {"login, none found", false, {.login = true}, "no-browser"},
        {"no such program", true, {.browser = "/nonexistent/chromium"}, "no-such-browser"},
        {"no such program, http asked",
         true,
         {.source = "http", .browser = "/nonexistent/chromium"},
         "no-such-browser"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.label);
        // PATH is reset for every case, because the cases differ in whether a browser is found.
        BrowserOnPath(c.browserFound);
        EXPECT_EQ(Outcome(ChooseSource(c.ask)), c.expected);
    }
}

TEST_F(SourceChoiceTest, TheBrowserComesFromThePathOrTheAskAndTheProfileBesideTheProgram) {
    BrowserOnPath(false);
    const auto given = (folder_ / "chromium").string();
    // Nothing is on PATH here, so the program must come from the ask. The profile defaults to
    // data/browser-profile under programFolder, giving /opt/jdrank/data/browser-profile.
    auto chosen =
        ChooseSource({.browser = given, .programFolder = "/opt/jdrank", .headless = true});
    ASSERT_TRUE(std::holds_alternative<SourceChoice>(chosen));
    auto browser = *std::get<SourceChoice>(chosen).browser;
    EXPECT_EQ(browser.program, given);
    EXPECT_EQ(browser.profile, std::filesystem::path("/opt/jdrank/data/browser-profile"));
    EXPECT_TRUE(browser.headless);

    BrowserOnPath(true);
    // Now the same script is found on PATH, so the program still equals given. The profile given
    // in the ask overrides programFolder, and headless is false when not asked.
    chosen = ChooseSource({.profile = std::filesystem::path("/tmp/p"), .programFolder = "/x"});
    browser = *std::get<SourceChoice>(chosen).browser;
    EXPECT_EQ(browser.program, given);
    EXPECT_EQ(browser.profile, std::filesystem::path("/tmp/p"));
    EXPECT_FALSE(browser.headless);
}

}  // namespace
}  // namespace jdrank::browser
