/*
 * Validates, repairs, trims and escapes UTF-8 text. A table built at compile time gives, for each
 * lead byte, the sequence length and the allowed range of the next byte. SequenceAt checks one
 * sequence against that table, and FindInvalidUtf8 alternates between a fast skip over ASCII runs
 * and that check. ReplaceInvalidUtf8 uses the negative lengths SequenceAt returns to drop each
 * maximal invalid part and put one U+FFFD in its place.
 */
#include "platform/text/utf8_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace jdrank::platform {
namespace {

struct LeadByte {
    unsigned char length = 0;  // bytes of the sequence it starts; 0: it starts none
    unsigned char secondLow = 0x80, secondHigh = 0xBF;  // the range of the byte after it
};

constexpr std::array<LeadByte, 256> MakeLeadBytes() {
    std::array<LeadByte, 256> table{};
    for (int b = 0; b < 0x80; ++b)
        table[b].length = 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; 0x80 to
    // 0xBF and 0xF5 to 0xFF also keep length 0.
    for (int b = 0xC2; b <= 0xDF; ++b)
        table[b].length = 2;
    for (int b = 0xE0; b <= 0xEF; ++b)
        table[b].length = 3;
    for (int b = 0xF0; b <= 0xF4; ++b)
        table[b].length = 4;
    table[0xE0].secondLow = 0xA0;   // no overlong forms
    table[0xED].secondHigh = 0x9F;  // no surrogates
    table[0xF0].secondLow = 0x90;   // no overlong forms
    table[0xF4].secondHigh = 0x8F;  // nothing above U+10FFFF
    return table;
}
constexpr std::array<LeadByte, 256> kLeadBytes = MakeLeadBytes();

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Bytes of the well-formed sequence at `at`, or minus the bytes of its maximal invalid part.
long SequenceAt(std::string_view text, std::size_t at) {
    const unsigned char* bytes = Bytes(text);
    // The caller must pass at < text.size(), because the lead byte is read without a bounds check.
    const LeadByte lead = kLeadBytes[bytes[at]];
    if (lead.length == 0) {
        return -1;
    }
    for (std::size_t i = 1; i < lead.length; ++i) {
        const unsigned char low = i == 1 ? lead.secondLow : 0x80;
        const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
        // Only the second byte uses the lead's narrower range. A short or wrong byte stops here,
        // and i is the size of the invalid part: E0 80 fails at i == 1 (0x80 is below 0xA0),
        // giving -1, while E2 82 at the end of the text fails at i == 2, giving -2.
        if (at + i >= text.size() || bytes[at + i] < low || bytes[at + i] > high) {
            return -static_cast<long>(i);
        }
    }
    return lead.length;
}

// The offset after the run of ASCII bytes that starts at `at`.
std::size_t SkipAscii(std::string_view text, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const unsigned char* bytes = Bytes(text);
    // Reads eight bytes at a time through memcpy to avoid unaligned loads. A word with any high
    // bit set ends the fast loop, and the byte loop below then finds the exact non-ASCII offset.
    for (std::uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
        std::memcpy(&word, bytes + at, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
    }
    while (at < text.size() && bytes[at] < 0x80) {
        ++at;
    }
    return at;
}

// Removes one blank sequence from the front (or back) of `text`; false when none is there.
bool DropBlank(std::string_view& text, std::initializer_list<std::string_view> blanks, bool front) {
    // Blanks are tried in the given order and the first match wins; an empty blank is skipped
    // because it would match forever.
    for (const auto blank : blanks) {
        if (blank.empty())
            continue;
        if (front && text.starts_with(blank)) {
            text.remove_prefix(blank.size());
            return true;
        }
        if (!front && text.ends_with(blank)) {
            text.remove_suffix(blank.size());
            return true;
        }
    }
    return false;
}

}  // namespace

Utf8Step NextUtf8Step(std::string_view bytes) {
    const long length = SequenceAt(bytes, 0);
    // A negative length marks an invalid part whose size is still at least one, so a caller always
    // advances.
    return length > 0 ? Utf8Step{static_cast<std::size_t>(length), true}
                      : Utf8Step{static_cast<std::size_t>(-length), false};
}

std::size_t FindInvalidUtf8(std::string_view text) {
    std::size_t at = SkipAscii(text, 0);
    while (at < text.size()) {
        const long length = SequenceAt(text, at);
        if (length < 0) {
            return at;
        }
        at = SkipAscii(text, at + static_cast<std::size_t>(length));
    }
    return std::string_view::npos;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size() + 16);
    for (;;) {
        // Each pass scans the text that remains after the previous replacement.
        const std::size_t bad = FindInvalidUtf8(text);
        if (bad == std::string_view::npos) {
            repaired.append(text);
            return repaired;
        }
        repaired.append(text.substr(0, bad));
        repaired.append(kReplacementChar);
        // Here SequenceAt is negative, so its negation is the size of the invalid part; a lone
        // 0xFF gives -1, so one byte is dropped.
        text.remove_prefix(bad + static_cast<std::size_t>(-SequenceAt(text, bad)));
    }
}

std::string_view TrimSequences(std::string_view text,
                               std::initializer_list<std::string_view> blanks) {
    // Front blanks go first, then back ones, one per DropBlank call: "  x " with {" "} loops twice
    // at the front and once at the back.
    while (DropBlank(text, blanks, true)) {
    }
    while (DropBlank(text, blanks, false)) {
    }
    return text;
}

std::string_view TrimSpacesAndWideSpaces(std::string_view text) {
    return TrimSequences(text, {" ", kWideSpace});
}

std::string EscapeControlCharacters(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    char escape[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // C0 and DEL become \x escapes; a tab becomes \x09.
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            printable += escape;
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // After 0xC2, a byte from 0x80 to 0x9F is the C1 code point itself; ++i consumes it.
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(text[++i]));
            printable += escape;
        } else {
            printable += static_cast<char>(byte);
        }
    }
    return printable;
}

}  // namespace jdrank::platform
