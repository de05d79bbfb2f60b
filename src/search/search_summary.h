#pragma once

#include <string>

#include "search/search_listener.h"

namespace jdrank {

// True when every page asked for came, every lookup was ok and the user did not stop the search.
bool IsComplete(const SearchResult& result);

// The closing line of a search: its pages ok / failed / blocked and its failed lookups, then
// "未在前 N 页找到" for a complete search without a hit, or why the result is incomplete.
// Starts with "任务完成" for a complete search, "已停止" for a stopped one, else "结果不完整".
// A search read through the browser ends with " (浏览器)".
std::string SummaryLine(const SearchResult& result);
// The same without the source.
std::string SummaryText(const SearchResult& result);

// A page's reason as the user reads it.
std::string ReasonText(const std::string& reason);

}  // namespace jdrank
