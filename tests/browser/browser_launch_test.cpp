// A started browser that never answers on the DevTools pipe is not waited for without end.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "browser/browser.h"
#include "support/temp_dir.h"

namespace jdrank::browser {
namespace {

TEST(BrowserLaunchTest, ABrowserWithoutAFirstAnswerWithinTwentySecondsFailsToStart) {
    test::TempDir folder;
    const auto program = folder / "silent-browser";
    std::ofstream(program) << "#!/bin/sh\nexec sleep 120\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    const auto browser =
        Browser::Launch({.program = program.string(), .profile = folder / "profile"}, error);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(browser, nullptr);
    EXPECT_NE(error.find("20 秒内没有应答"), std::string::npos) << error;
    EXPECT_GE(waited, kFirstAnswer);
}

}  // namespace
}  // namespace jdrank::browser
