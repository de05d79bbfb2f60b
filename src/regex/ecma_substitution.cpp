#include "regex/ecma_substitution.h"

#include <utility>

namespace jdrank {
namespace {

using platform::MatchList;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The group that the digits after the "$" at `at` name and the characters the reference takes;
// {0, 0} when they name no group. Two digits win when they name an existing group.
std::pair<std::size_t, std::size_t> GroupReference(std::string_view replacement, std::size_t at,
                                                   std::size_t groupCount) {
    const auto digit = [&](std::size_t i) {
        return static_cast<std::size_t>(replacement[i] - '0');
    };
    if (at + 2 < replacement.size() && IsDigit(replacement[at + 2])) {
        const std::size_t twoDigits = digit(at + 1) * 10 + digit(at + 2);
        if (twoDigits >= 1 && twoDigits <= groupCount) {
            return {twoDigits, 3};
        }
    }
    const std::size_t oneDigit = digit(at + 1);
    if (oneDigit >= 1 && oneDigit <= groupCount) {
        return {oneDigit, 2};
    }
    return {0, 0};
}

// Appends what the "$" pattern at `at` stands for; returns the characters it takes, 0 when the
// dollar sign starts no pattern.
std::size_t AppendDollarPattern(std::string& out, std::string_view replacement, std::size_t at,
                                std::string_view subject, const MatchList& matches,
                                std::size_t match) {
    if (at + 1 >= replacement.size()) {
        return 0;
    }
    const auto [start, end] = matches.Span(match, 0);
    switch (replacement[at + 1]) {
        case '$':
            out += '$';
            return 2;
        case '&':
            out.append(subject.substr(start, end - start));
            return 2;
        case '`':
            out.append(subject.substr(0, start));
            return 2;
        case '\'':
            out.append(subject.substr(end));
            return 2;
        default:
            break;
    }
    if (!IsDigit(replacement[at + 1])) {
        return 0;
    }
    const auto [group, length] = GroupReference(replacement, at, matches.groupCount);
    if (group != 0) {
        const auto [groupStart, groupEnd] = matches.Span(match, group);
        if (groupStart != MatchList::kUnset) {
            out.append(subject.substr(groupStart, groupEnd - groupStart));
        }
    }
    return length;
}

}  // namespace

void AppendSubstitution(std::string& out, std::string_view replacement, std::string_view subject,
                        const MatchList& matches, std::size_t match) {
    std::size_t at = 0;
    while (at < replacement.size()) {
        std::size_t used = 0;
        if (replacement[at] == '$') {
            used = AppendDollarPattern(out, replacement, at, subject, matches, match);
        }
        if (used == 0) {
            out += replacement[at];
            used = 1;
        }
        at += used;
    }
}

}  // namespace jdrank
