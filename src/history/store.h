#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"

namespace jdrank::history {

// What the program asks of its history, whichever engine keeps it: finished runs, the watch
// list and the settings every machine sharing the store reads (the schedule, the alert
// threshold). The SQLite file is the default; a team shares one PostgreSQL database. Use an
// object from one thread at a time.
class Store {
  public:
    virtual ~Store() = default;

    // Records a finished run, its pages and items in one transaction; returns the run's id.
    virtual Result<std::int64_t> Record(const RunRecord& run) = 0;
    // The whole run as recorded.
    virtual Result<RunRecord> Run(std::int64_t id) = 0;
    // Runs matching the filter, oldest first.
    virtual Result<std::vector<RunSummary>> Runs(const RunFilter& filter = {}) = 0;
    // How many runs are recorded.
    virtual Result<std::int64_t> RunCount() = 0;

    // The watch list, in the order pairs were added.
    virtual Result<std::vector<WatchEntry>> WatchList() = 0;
    // Adds a pair, or updates the pages of the pair already listed; returns its id.
    virtual Result<std::int64_t> Watch(const WatchPair& pair) = 0;
    // Adds a pair the list does not hold yet; true when added, false when it was listed already
    // (its entry is left as it is).
    virtual Result<bool> AddWatch(const WatchPair& pair) = 0;
    // Changes a listed pair; fails when another entry already has the new keyword and shop.
    virtual Status EditWatch(std::int64_t id, const WatchPair& pair) = 0;
    virtual Status Unwatch(std::int64_t id) = 0;
    // Each watched pair with its latest run and change against the previous complete run.
    virtual Result<std::vector<WatchStatus>> WatchOverview() = 0;

    // A shared setting by name (kRepeatHoursSetting, kAlertDropSetting); none when never set.
    virtual Result<std::optional<std::string>> Setting(std::string_view name) = 0;
    virtual Status SetSetting(std::string_view name, std::string_view value) = 0;
};

// Hours after a pair's run until it is due again for the workers; "0" or unset: run once.
inline constexpr std::string_view kRepeatHoursSetting = "repeat_hours";
// The drop in places that raises an alert.
inline constexpr std::string_view kAlertDropSetting = "alert_drop";

}  // namespace jdrank::history
