/*
 * Decides which alert, if any, a finished run raises, and renders it for people and for webhooks.
 * DecideAlert compares the run's best rank with that of the pair's previous complete run. It
 * checks the kinds in a fixed order so that each run gives at most one alert. AlertText and
 * AlertJson then read the Alert it returns, with AlertKindName giving the kind's code for the
 * JSON, and BlockReasonOf supplies the block reason DecideAlert expects.
 */
#include "history/alerts.h"

#include <nlohmann/json.hpp>

#include "history/iso_time.h"
#include "search/reason.h"

namespace jdrank::history {

std::optional<Alert> DecideAlert(const RunSummary& run, const std::string& blockReason,
                                 const std::optional<RunSummary>& previousComplete, int dropBy) {
    // Only the drop rule applies: riseBy and topN stay 0, which turns the other two rules off.
    return DecideAlert(run, blockReason, previousComplete, AlertRules{.dropBy = dropBy});
}

std::optional<Alert> DecideAlert(const RunSummary& run, const std::string& blockReason,
                                 const std::optional<RunSummary>& previousComplete,
                                 const AlertRules& rules) {
    const int dropBy = rules.dropBy;
    Alert alert{.keyword = run.keyword,
                .shop = run.shop,
                .previousRank = previousComplete ? previousComplete->bestRank : std::nullopt,
                .rank = run.bestRank,
                .pagesAsked = run.pagesAsked};
    // A block wins over all else and is reported even for an incomplete run or a pair's first run;
    // the rank is cleared since a blocked run claims none.
    if (!blockReason.empty()) {
        alert.kind = AlertKind::Blocked;
        alert.blockReason = blockReason;
        alert.rank = std::nullopt;
        return alert;
    }
    // Ranks are compared only between two complete runs.
    if (!run.complete || !previousComplete)
        return std::nullopt;
    if (alert.previousRank && !alert.rank) {
        alert.kind = AlertKind::FellOff;
        return alert;
    }
    if (!alert.previousRank && alert.rank) {
        alert.kind = AlertKind::CameBack;
        return alert;
    }
    // Neither run had a hit, so nothing changed.
    if (!alert.previousRank || !alert.rank)
        return std::nullopt;
    const int before = *alert.previousRank;
    const int now = *alert.rank;
    // Lower numbers are better ranks, so a drop is a growing number: 3 → 8 with dropBy 3 gives 5 ≥
    // 3, Dropped.
    if (now - before >= dropBy) {
        alert.kind = AlertKind::Dropped;
        return alert;
    }
    // Checked before Rose: with topN 10 and riseBy 5, 15 → 8 is EnteredTop, not Rose.
    if (rules.topN > 0 && now <= rules.topN && before > rules.topN) {
        alert.kind = AlertKind::EnteredTop;
        alert.topN = rules.topN;
        return alert;
    }
    if (rules.riseBy > 0 && before - now >= rules.riseBy) {
        alert.kind = AlertKind::Rose;
        return alert;
    }
    return std::nullopt;
}

std::string BlockReasonOf(const RunRecord& run) {
    for (const PageRecord& page : run.pages) {
        // Only the first blocked page counts; one without a reason still yields "blocked", so the
        // result is empty only when no page was blocked.
        if (page.status == "blocked")
            return page.reason.empty() ? std::string("blocked") : page.reason;
    }
    return {};
}

std::string_view AlertKindName(AlertKind kind) {
    switch (kind) {
        case AlertKind::Dropped:
            return "dropped";
        case AlertKind::FellOff:
            return "fellOff";
        case AlertKind::CameBack:
            return "cameBack";
        case AlertKind::Blocked:
            return "blocked";
        case AlertKind::Rose:
            return "rose";
        case AlertKind::EnteredTop:
            return "enteredTop";
    }
    return "";
}

std::string AlertText(const Alert& alert) {
    const std::string pair = alert.keyword + " / " + alert.shop + " ";
    const auto rank = [](const std::optional<int>& value) {
        return value ? std::to_string(*value) : std::string("-");
    };
    switch (alert.kind) {
        case AlertKind::Dropped:
            // Dropped and Rose dereference both ranks, which DecideAlert sets for those kinds; the
            // number is the places moved, e.g. 8 - 3 = 5.
            return pair + "排名下降 " + std::to_string(*alert.rank - *alert.previousRank) +
                   " 位：" + rank(alert.previousRank) + " → " + rank(alert.rank);
        case AlertKind::FellOff:
            return pair + "未上榜（前 " + std::to_string(alert.pagesAsked) + " 页），上次排名 " +
                   rank(alert.previousRank);
        case AlertKind::CameBack:
            return pair + "重新上榜，排名 " + rank(alert.rank);
        case AlertKind::Blocked:
            return pair + "搜索被拦截（" + BlockWords(alert.blockReason) + "），本次排名未知";
        case AlertKind::Rose:
            return pair + "排名上升 " + std::to_string(*alert.previousRank - *alert.rank) +
                   " 位：" + rank(alert.previousRank) + " → " + rank(alert.rank);
        case AlertKind::EnteredTop:
            return pair + "进入前 " + std::to_string(alert.topN) + " 名：" +
                   rank(alert.previousRank) + " → " + rank(alert.rank);
    }
    // Only a value outside the enumerators gets here, leaving just the pair.
    return pair;
}

std::string AlertJson(const Alert& alert, UnixMs at) {
    const auto number = [](const std::optional<int>& value) {
        // A missing rank becomes JSON null rather than a number.
        return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
    };
    // The keys come out in the order listed, as ordered_json keeps insertion order; the text
    // starts with "jdrank: " where the robot messages use a Chinese prefix.
    const nlohmann::ordered_json document = {{"text", "jdrank: " + AlertText(alert)},
                                             {"kind", AlertKindName(alert.kind)},
                                             {"keyword", alert.keyword},
                                             {"shop", alert.shop},
                                             {"previousRank", number(alert.previousRank)},
                                             {"rank", number(alert.rank)},
                                             {"reason", alert.blockReason},
                                             {"time", IsoTime(at)}};
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace jdrank::history
