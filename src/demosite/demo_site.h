#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "demosite/demo_faults.h"
#include "demosite/demo_markup.h"

namespace jdrank::demo {

// The offline stand-in for the shop site on 127.0.0.1: search pages at
// "/Search?keyword=…&enc=utf-8&page=N" and item pages at "/ID.html", served on a thread of its
// own. Knobs for tests and benchmarks: a latency per response, failures or pages without the
// site's marker for the first requests of an address, a site-wide fault, and a log of the
// requests.
class DemoSite {
  public:
    explicit DemoSite(DemoMarkup markup = DemoMarkup::Classic);
    ~DemoSite();
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // Binds a free port on 127.0.0.1 and starts serving; false when it cannot.
    bool Start();
    void Stop();
    int Port() const;
    std::string Host() const;  // "127.0.0.1:<port>": the search host and the item host

    void SetMarkup(DemoMarkup markup);
    void SetLatency(std::chrono::milliseconds latency);
    // The first `count` requests of `address` (a request target such as "/123.html") get an
    // empty failed response, or a page without the site's marker.
    void FailFirst(const std::string& address, int count);
    void OmitMarkerFirst(const std::string& address, int count);
    // A fault for every later request (the per-address knobs above go first); None ends it,
    // and so does stopping the site for requests it holds stalled.
    void SetFault(DemoFault fault);
    DemoFault Fault() const;

    // Ranks move from one search of a keyword to the next (a half page asked again begins the
    // next search), by `seed` and the search's number, which starts at `firstRun`. Off until
    // called: every search then sees the same ranks.
    void MoveRanks(unsigned long long seed, int firstRun = 1);
    // The number of the keyword's latest search (0 before the first, or when ranks stay).
    int RunOf(const std::string& keyword) const;

    std::vector<std::string> Requests() const;  // request targets in arrival order
    int RequestCount(std::string_view address) const;
    void ClearRequests();

    // Request targets as the search sends them.
    static std::string SearchAddress(std::string_view keyword, long long halfPage);
    static std::string ItemAddress(std::string_view id);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace jdrank::demo
