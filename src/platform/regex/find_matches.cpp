#include "platform/regex/find_matches.h"

#include <cstdint>
#include <memory>

#include "platform/regex/pcre2_8bit.h"
#include "platform/text/utf8_text.h"

namespace jdrank::platform {
namespace {

// Backtracking steps one match call may take, and the memory (KiB) the interpreter may use for
// them; far beyond what a real page needs, small enough to fail within a fraction of a second.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kHeapLimitKib = 64 * 1024;

struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// Never changed after it is made, so all threads share it.
pcre2_match_context* Limits() {
    static const std::unique_ptr<pcre2_match_context, MatchContextDeleter> context = [] {
        std::unique_ptr<pcre2_match_context, MatchContextDeleter> made(
            pcre2_match_context_create(nullptr));
        if (made) {
            pcre2_set_match_limit(made.get(), kMatchLimit);
            pcre2_set_heap_limit(made.get(), kHeapLimitKib);
        }
        return made;
    }();
    return context.get();
}

// One match call. When the JIT code runs out of its stack, the interpreter (which keeps its
// backtracking state on the heap, within the heap limit) tries the same call.
int MatchOnce(const CompiledRegex& regex, std::string_view subject, std::size_t start,
              uint32_t options, pcre2_match_data* data) {
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int rc = pcre2_match(regex.Code(), text, subject.size(), start, options, data, Limits());
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        rc = pcre2_match(regex.Code(), text, subject.size(), start, options | PCRE2_NO_JIT, data,
                         Limits());
    }
    return rc;
}

// The offset of the character after the one at `at` (UTF-8 continuation bytes skipped).
std::size_t NextCharacter(std::string_view subject, std::size_t at) {
    ++at;
    while (at < subject.size() && (static_cast<unsigned char>(subject[at]) & 0xC0) == 0x80) {
        ++at;
    }
    return at;
}

void Append(MatchList& list, pcre2_match_data* data) {
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    list.offsets.insert(list.offsets.end(), ovector, ovector + list.Stride());
}

}  // namespace

ScanResult FindMatches(const CompiledRegex& regex, std::string_view subject, bool global) {
    ScanResult result;
    result.matches.groupCount = static_cast<std::size_t>(regex.CaptureCount());
    // Checked once here, so that no match call checks it again (PCRE2's own check would run on
    // every call of the loop, and is slow even once).
    if (FindInvalidUtf8(subject) != std::string_view::npos) {
        result.status = ScanStatus::InvalidUtf8;
        return result;
    }
    MatchData data(pcre2_match_data_create_from_pattern(regex.Code(), nullptr));
    if (!data) {
        result.status = ScanStatus::Aborted;
        return result;
    }
    uint32_t options = 0;
    std::size_t start = 0;
    for (;;) {
        const int rc = MatchOnce(regex, subject, start, options | PCRE2_NO_UTF_CHECK, data.get());
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (options == 0) {
                break;
            }
            // No non-empty match where the empty one was: go on one character further.
            start = NextCharacter(subject, start);
            options = 0;
            continue;
        }
        if (rc < 0) {
            result.status = ScanStatus::Aborted;
            break;
        }
        Append(result.matches, data.get());
        const auto [matchStart, matchEnd] = result.matches.Span(result.matches.Count() - 1, 0);
        if (!global) {
            break;
        }
        if (matchStart == matchEnd) {
            if (matchEnd == subject.size()) {
                break;
            }
            options = PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
        } else {
            options = 0;
        }
        start = matchEnd;
    }
    return result;
}

}  // namespace jdrank::platform
