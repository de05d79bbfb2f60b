#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>

#include "history/alert_dispatch.h"
#include "history/result.h"
#include "search/search_listener.h"

namespace jdrank::workflow {

// Records finished searches in one history file, each through a connection of its own, and
// raises the alert of each recorded run of a watched pair through `alerts`. Once `stop` is set
// (the user stopped), a wait for another program's lock on the file ends at once.
class RunRecorder {
  public:
    RunRecorder(std::filesystem::path file, history::AlertDispatcher& alerts,
                const std::atomic<bool>* stop = nullptr)
        : file_(std::move(file)), alerts_(alerts), stop_(stop) {}

    std::filesystem::path File() const;
    // Records into `file` from the next search on.
    void SetFile(std::filesystem::path file);

    // Records the search; with `watch` its pair goes on the watch list first. Why not, when the
    // file cannot be opened or written; the search's result stands either way. A search that a
    // resting browser profile kept from the site is not recorded.
    history::Status Record(const SearchResult& result, bool watch = false);
    // The same with `watch` put on the watch list first (a batch line's pair, its own region).
    history::Status Record(const SearchResult& result, const history::WatchPair& watch);

  private:
    history::Status Record(const SearchResult& result, const history::WatchPair* watch);

    mutable std::mutex mutex_;  // guards file_: the window changes it, searches read it
    std::filesystem::path file_;
    history::AlertDispatcher& alerts_;
    const std::atomic<bool>* stop_;
};

}  // namespace jdrank::workflow
