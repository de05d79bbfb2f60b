#include <cstdint>

#include "platform/charset/charset.h"
#include "platform/charset/utf8_sequence.h"

namespace jdrank::platform {

namespace {

struct ByteRange {
    std::uint8_t low;
    std::uint8_t high;
};

constexpr ByteRange kTrail{0x80, 0xBF};

// Number of bytes of the character a lead byte starts and the range its second byte must be
// in (narrower than a plain trail byte where overlong forms, surrogates or values beyond
// U+10FFFF would follow); length 0 for a byte that cannot start a character.
struct LeadInfo {
    std::size_t length;
    ByteRange second;
};

LeadInfo Lead(std::uint8_t b) {
    if (b < 0x80)
        return {1, kTrail};
    if (b >= 0xC2 && b <= 0xDF)
        return {2, kTrail};
    if (b == 0xE0)
        return {3, {0xA0, 0xBF}};
    if (b == 0xED)
        return {3, {0x80, 0x9F}};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, kTrail};
    if (b == 0xF0)
        return {4, {0x90, 0xBF}};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, kTrail};
    if (b == 0xF4)
        return {4, {0x80, 0x8F}};
    return {0, kTrail};
}

bool InRange(std::uint8_t b, ByteRange r) {
    return b >= r.low && b <= r.high;
}

}  // namespace

Utf8Step NextUtf8Step(std::string_view bytes) {
    const auto lead = Lead(static_cast<std::uint8_t>(bytes[0]));
    if (lead.length == 0)
        return {1, false};
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (i >= bytes.size())
            return {i, false};
        const auto range = i == 1 ? lead.second : kTrail;
        if (!InRange(static_cast<std::uint8_t>(bytes[i]), range))
            return {i, false};
    }
    return {lead.length, true};
}

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto step = NextUtf8Step(bytes);
        if (!step.valid)
            return false;
        bytes.remove_prefix(step.length);
    }
    return true;
}

std::string RepairUtf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    std::string text;
    text.reserve(bytes.size());
    std::size_t runStart = 0;  // start of the pending run of valid bytes
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (static_cast<std::uint8_t>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const auto step = NextUtf8Step(bytes.substr(pos));
        if (!step.valid) {
            text.append(bytes.substr(runStart, pos - runStart));
            text.append(kReplacementChar);
            runStart = pos + step.length;
        }
        pos += step.length;
    }
    text.append(bytes.substr(runStart));
    return text;
}

}  // namespace jdrank::platform
