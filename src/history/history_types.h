#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jdrank::history {

// Times are Unix milliseconds (UTC); they are shown in local time with the offset.
using UnixMs = std::int64_t;

// How one result page of a run went.
struct PageRecord {
    int page = 0;
    std::string status{};  // "ok", "failed", "blocked"
    std::string reason{};  // empty when ok
    int attempts = 0;
    int products = 0;

    bool operator==(const PageRecord&) const = default;
};

// One product row of a run.
struct ItemRecord {
    int rank = 0;  // overall rank, 1-based over every page
    int page = 0;
    int position = 0;
    std::optional<int> organicRank{};  // none for an ad or when unknown
    bool ad = false;
    bool hit = false;  // a product of the wanted shop
    std::string shop{};
    std::string shopId{};
    std::string shopStatus{};  // "ok", "failed", "blocked", "skipped"; empty when unknown
    std::string price{};
    std::string name{};
    std::string link{};

    bool operator==(const ItemRecord&) const = default;
};

// A finished search as the store keeps it.
struct RunRecord {
    UnixMs startedAt = 0;
    UnixMs finishedAt = 0;
    std::string keyword{};
    std::string shop{};
    // What was asked beside the shop name: its id and one product's number (SKU); empty when
    // not asked.
    std::string shopId{};
    std::string sku{};
    int pagesAsked = 0;
    bool stopOnHit = false;
    bool complete = false;
    std::string source{};  // where the pages were read: "http" or "browser"; empty when unknown
    // What the pages were read with: the delivery region the site used ("P-C-D-T", empty when
    // not known), the browser and its version (empty for plain requests), whether the session
    // was logged in (none when not known).
    std::string region{};
    std::string browser{};
    std::optional<bool> loggedIn{};
    std::vector<PageRecord> pages{};
    std::vector<ItemRecord> items{};

    bool operator==(const RunRecord&) const = default;
};

// One run's line in the history: what --history prints and the chart draws.
struct RunSummary {
    std::int64_t id = 0;
    UnixMs startedAt = 0;
    UnixMs finishedAt = 0;
    std::string keyword{};
    std::string shop{};
    std::string shopId{};  // as in RunRecord
    std::string sku{};
    int pagesAsked = 0;
    bool complete = false;
    std::optional<int> bestRank{};         // lowest rank among the hits; none without a hit
    std::optional<int> bestOrganicRank{};  // lowest organic rank among the hits that are not ads
    int hits = 0;
    std::string source{};  // "http" or "browser"; empty for runs recorded before it was kept
    std::string region{};  // as in RunRecord
    std::string browser{};
    std::optional<bool> loggedIn{};
    std::string worker{};  // "host name:profile" of the worker that read it; empty: none

    bool operator==(const RunSummary&) const = default;
};

// A keyword + shop pair of the watch list. Its key is keyword, shop, region, shop id and SKU:
// the same keyword and shop watched in two regions are two pairs.
struct WatchPair {
    std::string keyword{};
    std::string shop{};
    int pages = 10;
    std::string region{};  // "P-C-D-T"; empty: the settings' or options' region
    std::string shopId{};  // empty: the shop is matched by its name
    std::string sku{};     // empty: every product of the shop is a hit

    bool operator==(const WatchPair&) const = default;
};

struct WatchEntry {
    std::int64_t id = 0;
    WatchPair pair{};
};

// A watch list row with the pair's latest run and its change against the previous complete run.
struct WatchStatus {
    WatchEntry entry{};
    std::optional<RunSummary> latest{};
    std::optional<RunSummary> previousComplete{};  // the last complete run before `latest`
    std::string change{};                          // ChangeText of the best ranks
    std::string organicChange{};                   // ChangeText of the best organic ranks
};

// Which runs to list; an unset field matches every run.
struct RunFilter {
    std::optional<std::string> keyword{};
    std::optional<std::string> shop{};
    std::optional<std::string> shopId{};
    std::optional<std::string> sku{};
    std::optional<std::string> region{};  // the region recorded ("" matches runs of none)
};

}  // namespace jdrank::history
