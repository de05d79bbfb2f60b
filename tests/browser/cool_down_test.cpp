#include "browser/cool_down.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace jdrank::browser {
namespace {

using namespace std::chrono_literals;

TEST(CoolDownTest, EachBlockRestsAsLongAsTheSiteWatches) {
    const struct {
        const char* reason;
        bool softBlock;
        std::optional<std::chrono::minutes> rest;
    } cases[] = {
        {"verify", false, 120min},        {"list-refused", false, 120min},
        {"rate-limited", false, 120min},  // the list request's 403
        {"rate-limited", true, 30min},    // the soft block inside the page
        {"login", false, std::nullopt},   // needs the login, not a rest
        {"timeout", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoolDownFor(c.reason, c.softBlock), c.rest) << c.reason;
}

TEST(CoolDownTest, TheFileKeepsEachProfilesRestUntilItEnds) {
    test::TempDir folder;
    const auto now = std::chrono::system_clock::now();
    CoolDowns rests(folder / "data" / "browser-cool-down.txt");
    EXPECT_EQ(rests.Until(folder / "a", now), std::nullopt);
    ASSERT_TRUE(rests.Start(folder / "a", now + 30min));
    ASSERT_TRUE(rests.Start(folder / "b", now + 2h));
    // A shorter rest does not cut a longer one short.
    ASSERT_TRUE(rests.Start(folder / "b", now + 10min));
    const auto ms = [](auto time) { return std::chrono::floor<std::chrono::milliseconds>(time); };
    EXPECT_EQ(ms(*rests.Until(folder / "a", now)), ms(now + 30min));
    EXPECT_EQ(ms(*rests.Until(folder / "b" / ".", now)), ms(now + 2h));  // the same folder
    EXPECT_EQ(rests.Until(folder / "a", now + 31min), std::nullopt);     // over
    // Another front end reading the same file sees the same rests; the login ends one.
    EXPECT_TRUE(CoolDowns(folder / "data" / "browser-cool-down.txt").Until(folder / "a", now));
    ASSERT_TRUE(rests.End(folder / "a"));
    EXPECT_EQ(rests.Until(folder / "a", now), std::nullopt);
    EXPECT_TRUE(rests.Until(folder / "b", now));
}

TEST(CoolDownTest, ADamagedLineIsDroppedAndTheRestRead) {
    test::TempDir folder;
    const auto file = folder / "cool-down.txt";
    const auto until = std::chrono::system_clock::now() + 1h;
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(until.time_since_epoch()).count();
    const std::string profile = (folder / "p").lexically_normal().string();
    std::ofstream(file) << "garbage\n12x\t" << profile << "\n\t" << profile << "\n"
                        << ms << "\t" << profile << "\r\n";
    EXPECT_TRUE(CoolDowns(file).Until(folder / "p"));
}

TEST(CoolDownTest, TheMessageSaysUntilWhenRoundedUp) {
    const auto now = std::chrono::system_clock::now();
    const std::string text = CoolDownText(now + 1s, now);
    EXPECT_TRUE(text.starts_with("浏览器配置冷却中，")) << text;
    EXPECT_TRUE(text.ends_with(" 之后再试")) << text;
    // The end's minute, rounded up: never a time before the end.
    const std::string time = text.substr(std::string("浏览器配置冷却中，").size(), 5);
    EXPECT_EQ(time.size(), 5u);
    EXPECT_EQ(time[2], ':');
    EXPECT_NE(CoolDownText(now + 72h, now).find('-'), std::string::npos);  // another day: dated
}

}  // namespace
}  // namespace jdrank::browser
