#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"
#include "history/sqlite_db.h"
#include "history/store.h"

namespace jdrank::history {

// The SQLite store, the default: one history file with finished runs with their pages and item
// rows, and the watch list. Use an object from one thread at a time. Several programs may use the
// same file: readers see the last committed run while another one writes.
//
// Each call opens its own connection and closes it before it returns; between calls the object
// holds no file open. SQLite's locks are POSIX advisory locks, which the process loses as soon as
// any code in it closes any descriptor of the file (a file dialog that peeks at the folder does).
// A connection held for the object's lifetime would then look unused to another program, which
// would fold the WAL into the file and delete it under this one, losing the runs written after.
class HistoryStore final : public Store {
  public:
    // Opens or creates the file, checks that it is a jdrank history file and brings its schema
    // up to date. The folder must exist. Each call waits up to `busyTimeout` for another
    // program's write to end, or until the access's stop flag is set. A read-only store never
    // creates or changes the file (its writes fail), except that a file of an older schema is
    // brought up to date once, when it can be.
    static Result<HistoryStore> Open(const std::string& path,
                                     std::chrono::milliseconds busyTimeout = kBusyTimeout,
                                     ConnectionAccess access = {});
    ~HistoryStore();
    HistoryStore(HistoryStore&&) noexcept;
    HistoryStore& operator=(HistoryStore&&) noexcept;

    // Records a finished run, its pages and items in one transaction; returns the run's id.
    Result<std::int64_t> Record(const RunRecord& run) override;
    // The whole run as recorded.
    Result<RunRecord> Run(std::int64_t id) override;
    // Runs matching the filter, oldest first.
    Result<std::vector<RunSummary>> Runs(const RunFilter& filter = {}) override;
    // How many runs are recorded.
    Result<std::int64_t> RunCount() override;

    // The watch list, in the order pairs were added.
    Result<std::vector<WatchEntry>> WatchList() override;
    // Adds a pair, or updates the pages of the pair already listed; returns its id.
    Result<std::int64_t> Watch(const WatchPair& pair) override;
    Result<bool> AddWatch(const WatchPair& pair) override;
    // Changes a listed pair; fails when another entry already has the new keyword and shop.
    Status EditWatch(std::int64_t id, const WatchPair& pair) override;
    Status Unwatch(std::int64_t id) override;
    // Each watched pair with its latest run and change against the previous complete run.
    Result<std::vector<WatchStatus>> WatchOverview() override;

    Result<std::optional<std::string>> Setting(std::string_view name) override;
    Status SetSetting(std::string_view name, std::string_view value) override;

  private:
    struct Impl;
    explicit HistoryStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace jdrank::history
