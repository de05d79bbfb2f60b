#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"

namespace jdrank::history {

class Database;

// The history file: finished runs with their pages and item rows, and the watch list. One
// connection per object; use it from one thread at a time. Several programs may open the same
// file: readers see the last committed run while another one writes.
class HistoryStore {
  public:
    // Opens or creates the file and brings its schema up to date. The folder must exist.
    static Result<HistoryStore> Open(const std::string& path);
    ~HistoryStore();
    HistoryStore(HistoryStore&&) noexcept;
    HistoryStore& operator=(HistoryStore&&) noexcept;

    // Records a finished run, its pages and items in one transaction; returns the run's id.
    Result<std::int64_t> Record(const RunRecord& run);
    // The whole run as recorded.
    Result<RunRecord> Run(std::int64_t id);
    // Runs matching the filter, oldest first.
    Result<std::vector<RunSummary>> Runs(const RunFilter& filter = {});
    // How many runs are recorded.
    Result<std::int64_t> RunCount();

    // The watch list, in the order pairs were added.
    Result<std::vector<WatchEntry>> WatchList();
    // Adds a pair, or updates the pages of the pair already listed; returns its id.
    Result<std::int64_t> Watch(const WatchPair& pair);
    // Changes a listed pair; fails when another entry already has the new keyword and shop.
    Status EditWatch(std::int64_t id, const WatchPair& pair);
    Status Unwatch(std::int64_t id);
    // Each watched pair with its latest run and change against the previous complete run.
    Result<std::vector<WatchStatus>> WatchOverview();

  private:
    struct Impl;
    explicit HistoryStore(std::unique_ptr<Impl> impl);
    Result<std::int64_t> RecordRows(const RunRecord& run);
    std::unique_ptr<Impl> impl_;
};

}  // namespace jdrank::history
