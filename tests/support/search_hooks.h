#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "search/search_listener.h"

namespace jdrank::test {

// Records the status texts and calls `onPage` on the job thread after each page, before the
// stop test (a test holds the job there). Set `onPage` before the search starts.
class PageHook : public SearchListener {
  public:
    std::function<void(int page)> onPage;

    void OnStatus(const std::string& text) override {
        std::lock_guard lock(mutex_);
        statuses_.push_back(text);
    }
    void OnPage(const PageOutcome& page) override {
        if (onPage)
            onPage(page.page);
    }
    std::vector<std::string> Statuses() const {
        std::lock_guard lock(mutex_);
        return statuses_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> statuses_;
};

}  // namespace jdrank::test
