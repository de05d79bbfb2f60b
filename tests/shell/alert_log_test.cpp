#include "shell/alert_log.h"

#include <gtest/gtest.h>

#include "platform/ini/ini_profile.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

using Delivery = history::SentAlert::Delivery;

class AlertLogTest : public ::testing::Test {
  protected:
    test::TempDir program_;
    std::filesystem::path file_ = SettingsPath(program_.path());
};

history::SentAlert Sent(int n, Delivery delivery = Delivery::Delivered) {
    return {.at = 1'700'000'000'000 + n * 60'000,
            .keyword = "手机" + std::to_string(n),
            .shop = "我的店",
            .text = "手机" + std::to_string(n) + " / 我的店 排名下降 3 位：2 → 5",
            .delivery = delivery};
}

// What the file keeps comes back at the next start as it was, newest first, whatever the texts
// hold (line breaks, "=", ";", quotes, brackets), and the other settings stay.
TEST_F(AlertLogTest, AlertsComeBackAfterARestartNewestFirst) {
    ASSERT_TRUE(platform::WriteProfileString(file_, "提醒", "下降名次", "4"));
    const history::SentAlert odd{.at = 1'700'000'500'000,
                                 .keyword = "a=b; [c]\r\n\"d\"",
                                 .shop = "店\t铺\\",
                                 .text = "行一\n行二",
                                 .delivery = Delivery::NoWebhook};
    {
        AlertLog log(file_);
        EXPECT_TRUE(log.Entries().empty());
        log.Add(Sent(1));
        log.Add(Sent(2, Delivery::Failed));
        log.Add(odd);
    }
    AlertLog restored(file_);
    EXPECT_EQ(restored.Entries(),
              (std::vector<history::SentAlert>{odd, Sent(2, Delivery::Failed), Sent(1)}));
    EXPECT_EQ(platform::ReadProfileString(file_, "提醒", "下降名次"), "4");
}

// Only the last kKeptAlerts stay, and texts are kept short, so that the list never pushes the
// settings file towards its cap.
TEST_F(AlertLogTest, OnlyTheLastFiftyAreKeptAndTheFileStaysSmall) {
    AlertLog log(file_);
    for (int n = 1; n <= 60; ++n) {
        history::SentAlert alert = Sent(n);
        alert.keyword += std::string(40000, 'x');
        for (int i = 0; i < 1000; ++i)
            alert.shop += "店";
        log.Add(alert);
    }
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.front().at, Sent(60).at);
    EXPECT_EQ(entries.back().at, Sent(11).at);
    EXPECT_TRUE(entries.front().keyword.starts_with("手机60xxx"));
    EXPECT_TRUE(entries.front().keyword.ends_with("…"));
    EXPECT_LT(entries.front().keyword.size(), 300u);
    // Cut between characters: whole "店"s (3 bytes each), then "…".
    const std::string& shop = entries.front().shop;
    ASSERT_TRUE(shop.ends_with("…"));
    EXPECT_EQ((shop.size() - std::string("…").size()) % 3, 0u);
    EXPECT_EQ(shop.find("我的店店"), 0u);
    EXPECT_LT(std::filesystem::file_size(file_), 40'000u);
    EXPECT_EQ(AlertLog(file_).Entries(), entries);
}

// A damaged value reads as no alerts, or as the entries that still make sense.
TEST_F(AlertLogTest, ADamagedRecordIsSkipped) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"not json", 0},
        {"{\"t\":1}", 0},
        {"[1,\"x\",{\"k\":\"no time\"}]", 0},
        {"[{\"t\":5,\"k\":\"手机\",\"d\":\"delivered\"},{\"t\":\"6\"}]", 1},
    };
    for (const auto& [value, count] : cases) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(platform::WriteProfileString(file_, kAlertLogSection, kAlertLogKey, value));
        const auto entries = AlertLog(file_).Entries();
        EXPECT_EQ(entries.size(), count);
        if (count == 1) {
            EXPECT_EQ(entries[0].keyword, "手机");
            EXPECT_EQ(entries[0].delivery, Delivery::Delivered);
        }
    }
}

TEST(AlertCellsTest, TimePairDeliveryAndText) {
    const std::pair<Delivery, std::string> cases[] = {
        {Delivery::Delivered, "已送达"},
        {Delivery::Failed, "未送达"},
        {Delivery::NoWebhook, "未设置 Webhook"},
    };
    for (const auto& [delivery, words] : cases) {
        const auto cells = AlertCells(Sent(1, delivery));
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(kAlertCellCount));
        EXPECT_EQ(cells[0].size(), std::string("2023-11-14 22:14:20").size()) << cells[0];
        EXPECT_EQ(cells[1], "手机1");
        EXPECT_EQ(cells[2], "我的店");
        EXPECT_EQ(cells[3], words);
        EXPECT_EQ(cells[4], Sent(1).text);
    }
}

}  // namespace
}  // namespace jdrank
