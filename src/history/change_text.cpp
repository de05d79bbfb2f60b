/*
 * Turns a pair's previous and latest best ranks into the watch list's change text, checking
 * completeness first, then a hit, then an earlier rank.
 */
#include "history/change_text.h"

namespace jdrank::history {

std::string ChangeText(std::optional<int> previousBest, std::optional<int> latestBest,
                       bool latestComplete, int pagesAsked) {
    if (!latestComplete || pagesAsked <= 0)
        return "";
    if (!latestBest)
        return "未上榜";
    if (!previousBest)
        return "新";
    // A smaller number is higher up: previous 12 and latest 5 give a rise of 7, shown as ↑7.
    const int rise = *previousBest - *latestBest;
    if (rise > 0)
        return "↑" + std::to_string(rise);
    if (rise < 0)
        return "↓" + std::to_string(-rise);
    return "";
}

}  // namespace jdrank::history
