/*
 * Compiles a pattern, runs it once over a subject and keeps the match offsets for lookups by
 * 1-based match and group number. Each Search builds a fresh State and installs it only at the
 * end. Copies share that State read-only, while each object keeps its own subject_, which the
 * offsets index into. Replace, the text getters and the counts read state_ and cut pieces of
 * subject_, and give empty results when no Search has run.
 */
#include "regex/regex_object.h"

#include <optional>
#include <utility>

#include "platform/regex/compiled_regex.h"
#include "platform/regex/find_matches.h"
#include "platform/text/utf8_text.h"
#include "regex/ecma_substitution.h"

namespace jdrank {
namespace {

constexpr std::string_view kQuoteMarker = "#引号";

// When find returns npos, substr takes everything from `at` to the end. So the text a, then the
// marker, then b becomes a"b, and a pattern without markers comes back unchanged.
std::string WithQuotes(std::string_view pattern) {
    std::string result;
    result.reserve(pattern.size());
    for (std::size_t at = 0;;) {
        const std::size_t marker = pattern.find(kQuoteMarker, at);
        result.append(pattern.substr(at, marker - at));
        if (marker == std::string_view::npos) {
            return result;
        }
        result += '"';
        at = marker + kQuoteMarker.size();
    }
}

}  // namespace

// Holds everything one Search produced, kept const behind a shared_ptr. A later Search on one copy
// swaps only that copy's pointer and leaves the others untouched.
struct RegexObject::State {
    std::string pattern;
    std::shared_ptr<const platform::CompiledRegex> regex;  // null when the pattern is invalid
    platform::MatchList matches;
    bool matchLimitHit = false;

    // The span of `group` (0: the whole match) of the 1-based `match`; nullopt when there is no
    // such match or group, or the group took no part in the match.
    std::optional<std::pair<std::size_t, std::size_t>> Span(int match, int group) const {
        // Callers count matches from 1 and MatchList from 0: with 2 matches, 0 and 3 are rejected
        // and match 2 reads index 1. The group may equal groupCount because group 0 is the whole
        // match.
        if (match < 1 || static_cast<std::size_t>(match) > matches.Count() || group < 0 ||
            static_cast<std::size_t>(group) > matches.groupCount) {
            return std::nullopt;
        }
        const auto span =
            matches.Span(static_cast<std::size_t>(match - 1), static_cast<std::size_t>(group));
        if (span.first == platform::MatchList::kUnset) {
            return std::nullopt;
        }
        return span;
    }
};

RegexObject::RegexObject() = default;
RegexObject::~RegexObject() = default;
RegexObject::RegexObject(const RegexObject& other) = default;
RegexObject& RegexObject::operator=(const RegexObject& other) = default;

bool RegexObject::Search(std::string_view pattern, std::string_view subject, bool caseSensitive,
                         bool multiline, bool global, bool quoteMarker) {
    return Search(pattern, subject,
                  {.caseSensitive = caseSensitive,
                   .multiline = multiline,
                   .global = global,
                   .quoteMarker = quoteMarker});
}

bool RegexObject::Search(std::string_view pattern, std::string_view subject,
                         const RegexSearchOptions& options) {
    const bool global = options.global;
    auto state = std::make_shared<State>();
    state->pattern = options.quoteMarker ? WithQuotes(pattern) : std::string(pattern);
    subject_.assign(subject);
    state->regex = platform::CompiledRegex::CompileShared(
        state->pattern, {.caseless = !options.caseSensitive, .multiline = options.multiline});
    bool complete = false;
    if (state->regex) {
        platform::ScanResult scan = platform::FindMatches(*state->regex, subject_, global);
        // The subject is rewritten with replacement characters and scanned again. The kept offsets
        // and texts then refer to the rewritten subject, not to the caller's bytes.
        if (scan.status == platform::ScanStatus::InvalidUtf8) {
            subject_ = platform::ReplaceInvalidUtf8(subject_);
            scan = platform::FindMatches(*state->regex, subject_, global);
        }
        state->matches = std::move(scan.matches);
        // Only a Complete scan gives true. An invalid pattern leaves no matches and both flags
        // false; Aborted keeps the partial matches and sets matchLimitHit.
        complete = scan.status == platform::ScanStatus::Complete;
        state->matchLimitHit = scan.status == platform::ScanStatus::Aborted;
    }
    state_ = std::move(state);
    return complete;
}

std::string RegexObject::GetPattern() const {
    return state_ ? state_->pattern : std::string();
}

bool RegexObject::MatchLimitHit() const {
    return state_ && state_->matchLimitHit;
}

// Copies the gaps between matches, puts a substitution in place of each match, then copies the
// rest. Subject a1b2 with matches 1 and 2 and replacement <$&> gives a<1>b<2>.
std::string RegexObject::Replace(std::string_view replacement) const {
    if (!state_ || !state_->regex) {
        return {};
    }
    const platform::MatchList& matches = state_->matches;
    std::string result;
    result.reserve(subject_.size());
    std::size_t copied = 0;
    for (std::size_t m = 0; m < matches.Count(); ++m) {
        const auto [start, end] = matches.Span(m, 0);
        result.append(subject_, copied, start - copied);
        AppendSubstitution(result, replacement, subject_, matches, m);
        copied = end;
    }
    result.append(subject_, copied);
    return result;
}

int RegexObject::MatchCount() const {
    return state_ ? static_cast<int>(state_->matches.Count()) : 0;
}

std::string RegexObject::MatchText(int match, long* position) const {
    return SpanText(match, 0, position);
}

std::string RegexObject::SubMatchText(int match, int group, long* position) const {
    // Group numbers below 1 become -1, which Span rejects, so this never returns the whole match
    // as group 0.
    return SpanText(match, group < 1 ? -1 : group, position);
}

std::string RegexObject::SpanText(int match, int group, long* position) const {
    const auto span = state_ ? state_->Span(match, group) : std::nullopt;
    if (position != nullptr) {
        *position = span ? static_cast<long>(span->first) : -1;
    }
    return span ? subject_.substr(span->first, span->second - span->first) : std::string();
}

int RegexObject::SubMatchCount() const {
    if (!state_ || state_->matches.Count() == 0) {
        return 0;
    }
    return static_cast<int>(state_->matches.groupCount);
}

}  // namespace jdrank
