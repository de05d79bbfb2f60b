#pragma once

#include <string>
#include <vector>

#include "search/reason.h"
#include "search/search_listener.h"

namespace jdrank {

// True when every page asked for came (or the search stopped at a hit in its price range), every
// lookup was ok and the user did not stop the search.
bool IsComplete(const SearchResult& result);

// The closing line of a search: its pages ok / failed / blocked and its lookups failed /
// blocked / not run, then for a complete search the hits in the price range ("找到 N 个" or
// "未在前 N 页找到", with " (价格范围内)" when the range is bounded), otherwise why the result is
// incomplete (the first page and the first lookup that were not ok, each with its reason).
// Starts with "任务完成" for a complete search, "已停止" for a stopped one, else "结果不完整".
// A search read through the browser ends with " (浏览器)".
std::string SummaryLine(const SearchResult& result);
// The same without the source.
std::string SummaryText(const SearchResult& result);

// The report lines of the hits in the request's price range, in the order of `result.hits`
// (rank order once the search has ended): what the log box and the command line show.
std::vector<std::string> HitReportLines(const SearchResult& result);

// Whether the search sent nothing to the site because its browser profile rests after a block:
// no run of the rank, only a wait.
bool SentNothingWhileResting(const SearchResult& result);

}  // namespace jdrank
