// A wait for a blocked page says what it waits for and how long, and there are at most three.
#include "search/block_back_off.h"

#include <gtest/gtest.h>

#include <vector>

namespace jdrank {
namespace {

using namespace std::chrono_literals;

TEST(BlockBackOffTest, WaitTextNamesPageBlockSecondsAndCount) {
    struct Case {
        int page;
        const char* reason;
        std::chrono::milliseconds wait;
        int number;
        const char* text;
    };
    // The seconds are never shown as zero: 4500 ms reads as 5 seconds and 1 ms as 1, while 12000
    // ms reads as 12.
    const Case cases[] = {
        {2, "rate-limited", 12000ms, 2, "第 2 页: 访问频繁，12 秒后重试 (2/3)"},
        {1, "verify", 4500ms, 1, "第 1 页: 需要验证，5 秒后重试 (1/3)"},
        {7, "rate-limited", 1ms, 3, "第 7 页: 访问频繁，1 秒后重试 (3/3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockWaitText(c.page, c.reason, c.wait, c.number, 3), c.text);
}

// A SearchContext that records every log line and status instead of showing them. A pause never
// sleeps: it only reports whether the search was cancelled.
class RecordingContext : public SearchContext {
  public:
    const SearchRequest& Request() const override { return request_; }
    bool Cancelled() const override { return cancelled; }
    bool PauseUnlessCancelled(std::chrono::milliseconds) override { return !cancelled; }
    void LogLine(const std::string& line) override { log.push_back(line); }
    void Status(const std::string& text) override { statuses.push_back(text); }

    bool cancelled = false;
    std::vector<std::string> log, statuses;

  private:
    SearchRequest request_{};
};

TEST(BlockBackOffTest, EachWaitIsSaidAndTheFourthIsRefused) {
    RecordingContext search;
    // Even with a 10 ms base, the first wait below is still said as 1 second.
    BlockBackOff backOff(10ms);
    for (int wait = 1; wait <= 3; ++wait)
        EXPECT_TRUE(backOff.Wait(search, 4, "rate-limited")) << wait;
    // Three waits are allowed. The fourth returns false and adds no line, so the log holds exactly
    // three.
    EXPECT_FALSE(backOff.Wait(search, 4, "rate-limited"));
    ASSERT_EQ(search.log.size(), 3u);
    // Each wait sends the same text both to the status and to the log.
    EXPECT_EQ(search.statuses, search.log);
    EXPECT_TRUE(search.log[0].starts_with("第 4 页: 访问频繁，1 秒后重试 (1/3)"));
    EXPECT_TRUE(search.log[2].ends_with("(3/3)"));
}

TEST(BlockBackOffTest, AStopDuringTheWaitEndsIt) {
    RecordingContext search;
    search.cancelled = true;
    BlockBackOff backOff(10ms);
    // The pause reports the stop, so the very first Wait returns false.
    EXPECT_FALSE(backOff.Wait(search, 1, "verify"));
    EXPECT_EQ(search.log.size(), 1u);  // said before it began
}

}  // namespace
}  // namespace jdrank
