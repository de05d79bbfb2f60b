/*
 * Decodes and encodes GB18030 one character at a time: ASCII as one byte, two-byte codes through
 * kTwoByte, BMP four-byte codes through the sorted runs kFourByteRuns, and supplementary code
 * points by a linear offset from kSupplementaryBase. Four-byte sequences become a linear index and
 * back, so decoding and encoding share one numbering. Encoding uses reverse tables built once from
 * the same tables.
 */
#include "platform/charset/gb18030_codec.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

namespace jdrank::platform::gb18030 {

namespace {

struct FourByteRun {
    std::uint32_t index;      // the first four-byte index of the run
    std::uint32_t codePoint;  // the code point of that index; 0: the run does not decode
};

#include "gb18030_table.inc"

constexpr std::uint32_t kBmpFourByteCodes = 39420;
constexpr std::uint32_t kSupplementaryBase = 189000;  // the index of 90 30 81 30, U+10000
constexpr int kTrails = 191;                          // trail bytes 0x40..0xFE

bool IsFourByteSecond(unsigned char b) {
    return b >= 0x30 && b <= 0x39;
}

// Mixed radix 126·10·126·10 from the first byte down; for example 81 30 81 30 gives 0, and 90 30
// 81 30 gives 15 * 12600 = 189000.
std::uint32_t FourByteIndex(unsigned char b1, unsigned char b2, unsigned char b3,
                            unsigned char b4) {
    return (b1 - 0x81u) * 12600 + (b2 - 0x30u) * 1260 + (b3 - 0x81u) * 10 + (b4 - 0x30u);
}

// Binary search for the last run whose first index is at or below `index`; the code point is that
// run's start plus the offset into the run.
char32_t BmpFourByte(std::uint32_t index) {
    const auto* run =
        std::upper_bound(std::begin(kFourByteRuns), std::end(kFourByteRuns), index,
                         [](std::uint32_t i, const FourByteRun& r) { return i < r.index; });
    --run;  // the first run starts at index 0
    return run->codePoint == 0 ? 0 : static_cast<char32_t>(run->codePoint + index - run->index);
}

// The inverse of FourByteIndex: for example 189000 gives 0x81 + 15, 0x30 + 150 % 10, 0x81 + 18900
// % 126 and 0x30 + 0, that is 90 30 81 30.
void AppendFourByte(std::uint32_t index, std::string& out) {
    out += static_cast<char>(0x81 + index / 12600);
    out += static_cast<char>(0x30 + index / 1260 % 10);
    out += static_cast<char>(0x81 + index / 10 % 126);
    out += static_cast<char>(0x30 + index % 10);
}

// The reverse of the tables: for each code point its bytes packed as 0xB1B2 (two-byte) or
// 0x80000000 | four-byte index; 0 when it has none there. A two-byte code wins over a
// four-byte one for the same code point, as iconv writes it.
struct EncodeTables {
    std::array<std::uint32_t, 0x10000> bmp{};
    std::unordered_map<char32_t, std::uint32_t> beyondBmp;

    EncodeTables() {
        // The four-byte pass runs first and keeps the lowest index per code point, so the two-byte
        // pass below can still replace it.
        for (std::uint32_t index = 0; index < kBmpFourByteCodes; ++index) {
            const char32_t cp = BmpFourByte(index);
            if (cp != 0 && cp < 0x10000 && bmp[cp] == 0)
                bmp[cp] = 0x80000000u | index;
        }
        for (int i = 0; i < 126 * kTrails; ++i) {
            const char32_t cp = kTwoByte[i];
            if (cp == 0)
                continue;
            // Row i / 191 and trail i % 191 rebuild the two bytes, for example i = 191 gives
            // 0x8240; the high bit stays clear, which marks a two-byte entry for AppendPacked.
            const auto bytes =
                static_cast<std::uint32_t>((0x81 + i / kTrails) << 8 | (0x40 + i % kTrails));
            if (cp < 0x10000) {
                if (bmp[cp] == 0 || (bmp[cp] & 0x80000000u) != 0)
                    bmp[cp] = bytes;
            } else {
                beyondBmp.emplace(cp, bytes);
            }
        }
    }
};

const EncodeTables& Tables() {
    // Built once on the first call, with thread-safe static initialisation; the 64 Ki entry array
    // lives on the heap.
    static const auto tables = std::make_unique<EncodeTables>();
    return *tables;
}

void AppendPacked(std::uint32_t packed, std::string& out) {
    if ((packed & 0x80000000u) != 0) {
        AppendFourByte(packed & 0x7FFFFFFFu, out);
    } else {
        out += static_cast<char>(packed >> 8);
        out += static_cast<char>(packed & 0xFF);
    }
}

}  // namespace

std::optional<Decoded> DecodeNext(std::string_view bytes) {
    const auto b1 = static_cast<unsigned char>(bytes[0]);
    if (b1 < 0x80)
        return Decoded{b1, 1};
    if (b1 == 0x80 || b1 == 0xFF || bytes.size() < 2)
        return std::nullopt;
    const auto b2 = static_cast<unsigned char>(bytes[1]);
    if (b2 >= 0x40 && b2 <= 0xFE) {
        // b1 is 0x81..0xFE here, so the row is 0..125; a zero entry means the pair has no
        // character.
        const char32_t cp = kTwoByte[(b1 - 0x81) * kTrails + (b2 - 0x40)];
        return cp == 0 ? std::nullopt : std::optional<Decoded>(Decoded{cp, 2});
    }
    if (!IsFourByteSecond(b2) || bytes.size() < 4)
        return std::nullopt;
    const auto b3 = static_cast<unsigned char>(bytes[2]);
    const auto b4 = static_cast<unsigned char>(bytes[3]);
    if (b3 < 0x81 || b3 == 0xFF || !IsFourByteSecond(b4))
        return std::nullopt;
    const std::uint32_t index = FourByteIndex(b1, b2, b3, b4);
    char32_t cp = 0;
    // Indices from 39420 up to 189000, and from 189000 + 0x100000 on, map to no code point and
    // give nullopt.
    if (index < kBmpFourByteCodes)
        cp = BmpFourByte(index);
    else if (index >= kSupplementaryBase && index - kSupplementaryBase < 0x100000)
        cp = 0x10000 + (index - kSupplementaryBase);
    return cp == 0 ? std::nullopt : std::optional<Decoded>(Decoded{cp, 4});
}

bool Encode(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return true;
    }
    const auto& tables = Tables();
    if (codePoint < 0x10000) {
        if (tables.bmp[codePoint] == 0)
            return false;
        AppendPacked(tables.bmp[codePoint], out);
        return true;
    }
    if (codePoint > 0x10FFFF)
        return false;
    const auto found = tables.beyondBmp.find(codePoint);
    if (found != tables.beyondBmp.end())
        AppendPacked(found->second, out);
    else
        AppendFourByte(kSupplementaryBase + (codePoint - 0x10000), out);
    return true;
}

}  // namespace jdrank::platform::gb18030
