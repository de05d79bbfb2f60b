#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/history_types.h"

namespace jdrank::history {

enum class AlertKind {
    Dropped,     // the best rank fell by at least the setting's number of places
    FellOff,     // a complete run without a hit after one with a hit (未上榜)
    CameBack,    // a hit again after a complete run without one
    Blocked,     // the site blocked a page (login, verification, rate limit): no rank
    Rose,        // the best rank rose by at least the setting's number of places
    EnteredTop,  // the best rank came into the top N from below it
};

// What raises an alert: a drop of `dropBy` places; with `riseBy` above 0 a rise of that many
// places; with `topN` above 0 coming into the top N places.
struct AlertRules {
    int dropBy = 3;
    int riseBy = 0;
    int topN = 0;
};

// The drop that raises an alert unless the settings say otherwise.
inline constexpr int kDefaultAlertDrop = 3;

struct Alert {
    AlertKind kind = AlertKind::Dropped;
    std::string keyword{};
    std::string shop{};
    std::optional<int> previousRank{};  // best rank of the previous complete run
    std::optional<int> rank{};          // best rank of this run
    int pagesAsked = 0;
    std::string blockReason{};  // Blocked: the code of the block ("login", "verify", …)
    int topN = 0;               // EnteredTop: the N of the top N

    bool operator==(const Alert&) const = default;
};

// What a recorded run of a pair raises, compared with the pair's previous complete run (none:
// the pair's first complete run). `blockReason`: the code of the run's first blocked page, empty
// when none was blocked. An incomplete run that was not blocked raises nothing: it claims no rank.
std::optional<Alert> DecideAlert(const RunSummary& run, const std::string& blockReason,
                                 const std::optional<RunSummary>& previousComplete, int dropBy);
// The same with every rule; entering the top N wins over a rise that brought it there.
std::optional<Alert> DecideAlert(const RunSummary& run, const std::string& blockReason,
                                 const std::optional<RunSummary>& previousComplete,
                                 const AlertRules& rules);

// The reason of the run's first page blocked by the site ("blocked" when it names none), or
// empty when no page was blocked.
std::string BlockReasonOf(const RunRecord& run);

// "dropped", "fellOff", "cameBack", "blocked", "rose", "enteredTop".
std::string_view AlertKindName(AlertKind kind);

// One line for people: the pair and what happened, e.g. "苹果6s / 某店 排名下降 5 位：3 → 8".
std::string AlertText(const Alert& alert);

// The webhook's JSON document: {"text", "kind", "keyword", "shop", "previousRank", "rank",
// "reason" (the block's code, empty unless blocked), "time"} with `time` as ISO 8601.
std::string AlertJson(const Alert& alert, UnixMs at);

}  // namespace jdrank::history
