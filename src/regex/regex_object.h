#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace jdrank {

// How RegexObject::Search matches: letter case, "^"/"$" at every line, all matches or the first,
// and "#引号" in the pattern standing for '"'.
struct RegexSearchOptions {
    bool caseSensitive = false;
    bool multiline = true;
    bool global = true;
    bool quoteMarker = false;
};

// The first match only, otherwise the defaults.
inline constexpr RegexSearchOptions kFirstMatchOnly{.global = false};

// Runs a pattern (ECMAScript-like dialect, PCRE2 underneath) over a UTF-8 text and hands out the
// matches and capture groups by 1-based number. Matching counts characters, not bytes; positions
// are 0-based byte offsets into the subject. "." never matches a line feed. Invalid UTF-8 in a
// subject is replaced by U+FFFD before matching; texts and positions then refer to that form.
// The matches are kept as offsets into the object's own copy of the subject.
class RegexObject {
  public:
    RegexObject();
    ~RegexObject();
    RegexObject(const RegexObject& other);
    RegexObject& operator=(const RegexObject& other);

    // Replaces whatever the object held; true when the pattern compiled and ran (even with no
    // match). With `quoteMarker` every "#引号" in the pattern stands for '"'. A pattern that runs
    // into the engine's match limit (catastrophic backtracking) ends the search early: false,
    // with the matches found up to that point kept, and MatchLimitHit() tells so.
    bool Search(std::string_view pattern, std::string_view subject,
                const RegexSearchOptions& options);
    // The same with the options one by one.
    bool Search(std::string_view pattern, std::string_view subject, bool caseSensitive = false,
                bool multiline = true, bool global = true, bool quoteMarker = false);
    std::string GetPattern() const;
    // True when the last Search stopped at the engine's match limit, so that later matches may
    // be missing (a caller can tell this from "no match" and report it).
    bool MatchLimitHit() const;
    // The subject with the matches (all when global, else the first) replaced; "$&", "$1" etc.
    // as in JavaScript. Empty when there is no valid pattern.
    std::string Replace(std::string_view replacement = {}) const;
    int MatchCount() const;
    // Texts of a match or of one of its groups (1-based); empty when out of range or unset.
    // `position`, when given, receives the 0-based byte offset in the subject, or -1 when there
    // is no such match or group, or the group took no part in the match.
    std::string MatchText(int match, long* position = nullptr) const;
    std::string SubMatchText(int match, int group, long* position = nullptr) const;
    // Capture groups of the pattern; 0 when nothing matched.
    int SubMatchCount() const;

  private:
    std::string SpanText(int match, int group, long* position) const;  // group 0: whole match

    struct State;
    std::shared_ptr<const State> state_;  // pattern, compiled code and matches: shared by copies
    std::string subject_;                 // each copy keeps its own subject
};

}  // namespace jdrank
