#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace jdrank {

// Runs a pattern (ECMAScript-like dialect, PCRE2 underneath) over a UTF-8 text and hands out the
// matches and capture groups by 1-based number. Matching counts characters, not bytes; positions
// are 0-based byte offsets into the subject. "." never matches a line feed.
class RegexObject {
public:
    RegexObject();
    ~RegexObject();
    RegexObject(const RegexObject& other);
    RegexObject& operator=(const RegexObject& other);

    // Replaces whatever the object held; true when the pattern compiled and ran (even with no
    // match). With `quoteMarker` every "#引号" in the pattern stands for '"'.
    bool Search(std::string_view pattern, std::string_view subject, bool caseSensitive = false,
                bool multiline = true, bool global = true, bool quoteMarker = false);
    std::string GetPattern() const;
    // The subject with the matches (all when global, else the first) replaced.
    std::string Replace(std::string_view replacement = {}) const;
    int MatchCount() const;
    // Texts of a match or of one of its groups (1-based); empty when out of range or unset.
    // `position`, when given, receives the 0-based byte offset in the subject.
    std::string MatchText(int match, long* position = nullptr) const;
    std::string SubMatchText(int match, int group, long* position = nullptr) const;
    int SubMatchCount() const;

private:
    struct State;
    std::shared_ptr<const State> state_;  // pattern, compiled code and matches: shared by copies
    std::string subject_;                 // each copy keeps its own subject
};

}  // namespace jdrank
