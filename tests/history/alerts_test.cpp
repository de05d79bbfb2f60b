#include "history/alerts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace jdrank::history {
namespace {

RunSummary Summary(bool complete, std::optional<int> best) {
    return {.keyword = "苹果6s",
            .shop = "某店",
            .pagesAsked = 5,
            .complete = complete,
            .bestRank = best,
            .hits = best ? 1 : 0};
}

TEST(DecideAlertTest, Table) {
    struct Case {
        const char* name;
        RunSummary run;
        std::string blockReason;
        std::optional<RunSummary> previous;
        std::optional<AlertKind> expected;
    };
    const Case cases[] = {
        {"drop of exactly N", Summary(true, 8), "", Summary(true, 5), AlertKind::Dropped},
        {"drop below N", Summary(true, 7), "", Summary(true, 5), std::nullopt},
        {"a rise", Summary(true, 2), "", Summary(true, 9), std::nullopt},
        {"same rank", Summary(true, 5), "", Summary(true, 5), std::nullopt},
        {"fell off", Summary(true, std::nullopt), "", Summary(true, 5), AlertKind::FellOff},
        {"came back", Summary(true, 4), "", Summary(true, std::nullopt), AlertKind::CameBack},
        {"still not listed", Summary(true, std::nullopt), "", Summary(true, std::nullopt),
         std::nullopt},
        {"first complete run", Summary(true, std::nullopt), "", std::nullopt, std::nullopt},
        {"incomplete run without a hit is no fall", Summary(false, std::nullopt), "",
         Summary(true, 5), std::nullopt},
        {"incomplete run at a worse rank says nothing", Summary(false, 40), "", Summary(true, 5),
         std::nullopt},
        {"blocked run", Summary(false, std::nullopt), "login", Summary(true, 5),
         AlertKind::Blocked},
        {"blocked first run", Summary(false, std::nullopt), "verify", std::nullopt,
         AlertKind::Blocked},
    };
    for (const Case& c : cases) {
        const auto alert = DecideAlert(c.run, c.blockReason, c.previous, 3);
        ASSERT_EQ(alert.has_value(), c.expected.has_value()) << c.name;
        if (alert) {
            EXPECT_EQ(alert->kind, *c.expected) << c.name;
            EXPECT_EQ(alert->keyword, "苹果6s") << c.name;
            EXPECT_EQ(alert->blockReason, c.blockReason) << c.name;
        }
    }
    // The setting moves the threshold.
    EXPECT_FALSE(DecideAlert(Summary(true, 8), "", Summary(true, 5), 4));
    EXPECT_TRUE(DecideAlert(Summary(true, 6), "", Summary(true, 5), 1));
}

// Rises and the top N alert only when their settings ask; a drop wins, and entering the top N
// wins over the rise that brought it there.
TEST(DecideAlertTest, RisesAndTheTopN) {
    struct Case {
        const char* name;
        int previous, now;
        AlertRules rules;
        std::optional<AlertKind> expected;
    };
    const Case cases[] = {
        {"a rise without the rule", 9, 2, {}, std::nullopt},
        {"a rise of exactly N", 9, 4, {.riseBy = 5}, AlertKind::Rose},
        {"a rise below N", 9, 5, {.riseBy = 5}, std::nullopt},
        {"into the top 5", 7, 5, {.topN = 5}, AlertKind::EnteredTop},
        {"already in the top 5", 5, 2, {.topN = 5}, std::nullopt},
        {"into the top and risen", 20, 3, {.riseBy = 5, .topN = 5}, AlertKind::EnteredTop},
        {"out of the top is a drop", 3, 9, {.dropBy = 3, .topN = 5}, AlertKind::Dropped},
    };
    for (const Case& c : cases) {
        const auto alert =
            DecideAlert(Summary(true, c.now), "", Summary(true, c.previous), c.rules);
        ASSERT_EQ(alert.has_value(), c.expected.has_value()) << c.name;
        if (alert) {
            EXPECT_EQ(alert->kind, *c.expected) << c.name;
        }
    }
    Alert rose{.kind = AlertKind::Rose, .keyword = "k", .shop = "s", .previousRank = 9, .rank = 4};
    EXPECT_EQ(AlertText(rose), "k / s 排名上升 5 位：9 → 4");
    EXPECT_EQ(AlertKindName(rose.kind), "rose");
    Alert top{.kind = AlertKind::EnteredTop,
              .keyword = "k",
              .shop = "s",
              .previousRank = 7,
              .rank = 5,
              .topN = 5};
    EXPECT_EQ(AlertText(top), "k / s 进入前 5 名：7 → 5");
    EXPECT_EQ(AlertKindName(top.kind), "enteredTop");
}

TEST(AlertTextTest, EachKindSaysWhatHappened) {
    const Alert base{.keyword = "k", .shop = "s", .previousRank = 3, .rank = 8, .pagesAsked = 5};
    Alert fell = base, back = base, blocked = base;
    fell.kind = AlertKind::FellOff;
    fell.rank.reset();
    back.kind = AlertKind::CameBack;
    back.previousRank.reset();
    blocked.kind = AlertKind::Blocked;
    EXPECT_EQ(AlertText(base), "k / s 排名下降 5 位：3 → 8");
    EXPECT_EQ(AlertText(fell), "k / s 未上榜（前 5 页），上次排名 3");
    EXPECT_EQ(AlertText(back), "k / s 重新上榜，排名 8");
    // A block names its real reason.
    const std::pair<const char*, const char*> blocks[] = {{"login", "需要登录"},
                                                          {"verify", "需要验证"},
                                                          {"rate-limited", "访问频繁"},
                                                          {"blocked", "被拦截"}};
    for (const auto& [code, words] : blocks) {
        blocked.blockReason = code;
        EXPECT_EQ(AlertText(blocked),
                  std::string("k / s 搜索被拦截（") + words + "），本次排名未知");
    }
    EXPECT_EQ(nlohmann::json::parse(AlertJson(blocked, 0))["reason"], "blocked");

    const auto json = nlohmann::json::parse(AlertJson(fell, 0));
    EXPECT_EQ(json["text"], "jdrank: k / s 未上榜（前 5 页），上次排名 3");
    EXPECT_EQ(json["kind"], "fellOff");
    EXPECT_EQ(json["previousRank"], 3);
    EXPECT_TRUE(json["rank"].is_null());
    EXPECT_TRUE(json["time"].is_string());
}

TEST(AlertTextTest, InvalidUtf8InAKeywordDoesNotBreakTheDocument) {
    const Alert alert{.keyword = "bad\xff", .shop = "s", .rank = 1};
    EXPECT_NO_THROW(nlohmann::json::parse(AlertJson(alert, 0)));
}

}  // namespace
}  // namespace jdrank::history
