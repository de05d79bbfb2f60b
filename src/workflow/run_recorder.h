#pragma once

#include <filesystem>

#include "history/alert_dispatch.h"
#include "history/result.h"
#include "search/search_listener.h"

namespace jdrank::workflow {

// Records finished searches in one history file, each through a connection of its own, and
// raises the alert of each recorded run of a watched pair through `alerts`.
class RunRecorder {
  public:
    RunRecorder(std::filesystem::path file, history::AlertDispatcher& alerts)
        : file_(std::move(file)), alerts_(alerts) {}

    const std::filesystem::path& File() const { return file_; }

    // Records the search; with `watch` its pair goes on the watch list first. Why not, when the
    // file cannot be opened or written; the search's result stands either way. A search that a
    // resting browser profile kept from the site is not recorded.
    history::Status Record(const SearchResult& result, bool watch = false);

  private:
    const std::filesystem::path file_;
    history::AlertDispatcher& alerts_;
};

}  // namespace jdrank::workflow
