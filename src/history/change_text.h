#pragma once

#include <optional>
#include <string>

namespace jdrank::history {

// The change of a pair's rank shown in the watch list, from the best rank of the previous
// complete run and the best rank of the latest run (none: no hit):
//   latest run incomplete, or no page asked        ""      (an incomplete run claims nothing)
//   latest complete, no hit                        "未上榜" (not found in the pages asked)
//   a hit, no previous complete run or it had none "新"
//   a hit, better than before by n                 "↑n"    (smaller rank number = higher up)
//   a hit, worse than before by n                  "↓n"
//   a hit at the same rank                         ""
std::string ChangeText(std::optional<int> previousBest, std::optional<int> latestBest,
                       bool latestComplete, int pagesAsked);

}  // namespace jdrank::history
