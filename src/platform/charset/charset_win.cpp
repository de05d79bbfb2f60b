// The charset conversions of the Windows build: code pages through MultiByteToWideChar and
// WideCharToMultiByte, GB18030 through its own tables (code page 54936 is missing under Wine),
// UTF-16 and UTF-32 by hand. Results match the iconv build: the same replacements, one U+FFFD per
// undecodable byte.
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/charset/charset.h"
#include "platform/charset/gb18030_codec.h"
#include "platform/charset/utf8_sequence.h"
#include "platform/text/ascii_text.h"

namespace jdrank::platform {

namespace {

// How a charset is decoded and encoded: through the Windows code-page API, by hand for UTF-8,
// UTF-16 and UTF-32, or through the gb18030 tables.
enum class Kind { CodePage, Utf8, Gb18030, Utf16, Utf32 };

struct Charset {
    Kind kind = Kind::CodePage;
    // codePage is read only for Kind::CodePage, and bigEndian only for Utf16 and Utf32.
    unsigned codePage = 0;
    bool bigEndian = false;
};

struct NamedCharset {
    std::string_view name;
    Charset charset;
};

// Names are matched case-insensitively. Plain "UTF-16" and "UCS-4" are fixed to little- and
// big-endian respectively; no byte-order mark is looked at.
constexpr std::array kCharsets = {
    NamedCharset{"UTF-8", {Kind::Utf8}},
    NamedCharset{"GB18030", {Kind::Gb18030}},
    NamedCharset{"GBK", {Kind::CodePage, 936}},
    NamedCharset{"CP936", {Kind::CodePage, 936}},
    NamedCharset{"GB2312", {Kind::CodePage, 936}},
    NamedCharset{"BIG5", {Kind::CodePage, 950}},
    NamedCharset{"BIG5-HKSCS", {Kind::CodePage, 950}},
    NamedCharset{"CP950", {Kind::CodePage, 950}},
    NamedCharset{"CP932", {Kind::CodePage, 932}},
    NamedCharset{"SHIFT_JIS", {Kind::CodePage, 932}},
    NamedCharset{"EUC-JP", {Kind::CodePage, 20932}},
    NamedCharset{"ISO-2022-JP", {Kind::CodePage, 50220}},
    NamedCharset{"CP949", {Kind::CodePage, 949}},
    NamedCharset{"EUC-KR", {Kind::CodePage, 949}},
    NamedCharset{"KOI8-R", {Kind::CodePage, 20866}},
    NamedCharset{"KOI8-U", {Kind::CodePage, 21866}},
    NamedCharset{"UTF-16LE", {Kind::Utf16, 0, false}},
    NamedCharset{"UTF-16BE", {Kind::Utf16, 0, true}},
    NamedCharset{"UTF-16", {Kind::Utf16, 0, false}},
    NamedCharset{"UCS-2LE", {Kind::Utf16, 0, false}},
    NamedCharset{"UCS-2BE", {Kind::Utf16, 0, true}},
    NamedCharset{"UTF-32LE", {Kind::Utf32, 0, false}},
    NamedCharset{"UTF-32BE", {Kind::Utf32, 0, true}},
    NamedCharset{"UCS-4LE", {Kind::Utf32, 0, false}},
    NamedCharset{"UCS-4BE", {Kind::Utf32, 0, true}},
    NamedCharset{"UCS-4", {Kind::Utf32, 0, true}},
};

// The number after `prefix` in `name` ("WINDOWS-1252" → 1252); 0 when it is not one.
unsigned NumberAfter(std::string_view name, std::string_view prefix) {
    if (!ascii::StartsWithNoCase(name, prefix) || name.size() == prefix.size())
        return 0;
    unsigned value = 0;
    for (const char c : name.substr(prefix.size())) {
        // The value > 100000 check stops overflow on a long run of digits. Any non-digit rejects
        // the whole name, so "CP936X" gives 0.
        if (c < '0' || c > '9' || value > 100000)
            return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// The charset an iconv name stands for, when this build knows it.
std::optional<Charset> FindCharset(const char* name) {
    // A null name is read as empty, which no table name and no prefix matches.
    const std::string_view text = name == nullptr ? "" : name;
    for (const auto& named : kCharsets) {
        if (ascii::EqualsNoCase(named.name, text))
            return named.charset;
    }
    unsigned page = 0;
    // The table is checked first, so "CP936" never reaches the CP branch. ISO-8859-n maps to code
    // page 28590 + n, so ISO-8859-1 gives 28591; WINDOWS- and CP take the number as the page
    // itself.
    if (const unsigned n = NumberAfter(text, "ISO-8859-"); n >= 1 && n <= 16)
        page = 28590 + n;
    else if (const unsigned w = NumberAfter(text, "WINDOWS-"))
        page = w;
    else if (const unsigned cp = NumberAfter(text, "CP"))
        page = cp;
    // A number passes only if IsValidCodePage reports the page as installed on this system.
    if (page == 0 || !IsValidCodePage(page))
        return std::nullopt;
    return Charset{Kind::CodePage, page};
}

// Above every code point; marks a step whose bytes did not decode.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Rules out surrogates and values past U+10FFFF, which Utf8FromPoints replaces before writing
// UTF-8.
bool IsScalar(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Writes c as one to four bytes by its range, for example U+4E2D as E4 B8 AD.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point of a well-formed UTF-8 sequence.
char32_t Utf8CodePoint(std::string_view s) {
    // The caller must have checked the sequence with NextUtf8Step first. Lengths other than 1, 2
    // or 3 are read as four bytes.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    switch (s.size()) {
        case 1:
            return b(0);
        case 2:
            return (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu);
        case 3:
            return (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
        default:
            return (b(0) & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 |
                   (b(3) & 0x3Fu);
    }
}

// One decoded step: a code point (kInvalid when the bytes there do not decode) and the bytes it
// takes (at least one).
struct Step {
    char32_t codePoint;
    std::size_t length;
};

// Code pages whose conversions take no MB_ERR_INVALID_CHARS (the stateful ones and UTF-7).
bool TakesErrorFlag(unsigned page) {
    return page != 42 && !(page >= 50220 && page <= 50229) && page != 52936 && page != 54936 &&
           !(page >= 57002 && page <= 57011) && page != 65000;
}

std::wstring WideFromCodePage(std::string_view bytes, unsigned page, bool strict) {
    if (bytes.empty())
        return {};
    // In strict mode the API is asked to fail on invalid bytes when the page allows that flag.
    // Other pages convert invalid bytes without reporting them.
    const DWORD flags = strict && TakesErrorFlag(page) ? MB_ERR_INVALID_CHARS : 0;
    const int size = static_cast<int>(bytes.size());
    // The first call only measures the output. A result of 0, which includes an invalid byte under
    // the flag, gives an empty string that callers read as failure.
    const int wide = MultiByteToWideChar(page, flags, bytes.data(), size, nullptr, 0);
    if (wide <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(page, flags, bytes.data(), size, text.data(), wide);
    return text;
}

// Appends the code points of UTF-16 text; a lone surrogate is kInvalid.
void AppendWide(std::wstring_view wide, std::u32string& out) {
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = wide[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
            // 0x1F600.
            out += 0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00u);
            ++i;
        } else {
            out += unit >= 0xD800 && unit <= 0xDFFF ? kInvalid : unit;
        }
    }
}

// The next step through bytes of a code page: the shortest prefix of up to four bytes that
// converts without an error.
Step NextCodePageStep(std::string_view bytes, unsigned page, std::u32string& points) {
    // Tries 1, 2, 3 and then 4 bytes, so a multibyte character is taken whole. The code point 0
    // returned on success is not used, since the points were already appended.
    for (std::size_t n = 1; n <= std::min<std::size_t>(4, bytes.size()); ++n) {
        const auto wide = WideFromCodePage(bytes.substr(0, n), page, true);
        if (!wide.empty()) {
            AppendWide(wide, points);
            return {0, n};
        }
    }
    // When no prefix decodes, only the first byte is consumed, as one kInvalid. Each bad byte
    // therefore becomes one U+FFFD later.
    points += kInvalid;
    return {kInvalid, 1};
}

Step NextUnitStep(std::string_view bytes, const Charset& charset) {
    // read builds a 2- or 4-byte unit, taking the bytes in order for big-endian and reversed for
    // little-endian: bytes 3D D8 read as UTF-16LE give 0xD83D.
    const std::size_t unit = charset.kind == Kind::Utf16 ? 2 : 4;
    const auto read = [&](std::size_t at) {
        char32_t value = 0;
        for (std::size_t i = 0; i < unit; ++i) {
            const auto byte =
                static_cast<unsigned char>(bytes[at + (charset.bigEndian ? i : unit - 1 - i)]);
            value = value << 8 | byte;
        }
        return value;
    };
    // A trailing partial unit is consumed whole as one invalid step.
    if (bytes.size() < unit)
        return {kInvalid, bytes.size()};
    const char32_t first = read(0);
    if (unit == 4)
        return {IsScalar(first) ? first : kInvalid, 4};
    // A high surrogate joins a following low one into four bytes. Any other surrogate fails
    // IsScalar below and becomes kInvalid, taking two bytes.
    if (first >= 0xD800 && first <= 0xDBFF && bytes.size() >= 4) {
        const char32_t second = read(2);
        if (second >= 0xDC00 && second <= 0xDFFF)
            return {0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), 4};
    }
    return {IsScalar(first) ? first : kInvalid, 2};
}

// The code points of `bytes`; each undecodable step is kInvalid. With `strict`, nullopt at the
// first one instead.
std::optional<std::u32string> Decode(std::string_view bytes, const Charset& charset, bool strict) {
    std::u32string points;
    if (charset.kind == Kind::CodePage) {
        // Fast path: the whole input converts strictly in one call. Empty input returns an empty
        // result here, because an empty wide string would otherwise look like failure.
        const auto wide = WideFromCodePage(bytes, charset.codePage, true);
        if (!wide.empty() || bytes.empty()) {
            AppendWide(wide, points);
            return points;
        }
        if (strict && TakesErrorFlag(charset.codePage))
            return std::nullopt;
        // A page without the error flag cannot report bad bytes, so its lenient conversion is used
        // as it is.
        if (!TakesErrorFlag(charset.codePage)) {
            AppendWide(WideFromCodePage(bytes, charset.codePage, false), points);
            return points;
        }
        // Lenient decoding on a flagged page steps through the input, so only the bad bytes become
        // kInvalid.
        while (!bytes.empty())
            bytes.remove_prefix(NextCodePageStep(bytes, charset.codePage, points).length);
        return points;
    }
    while (!bytes.empty()) {
        Step step{kInvalid, 1};
        if (charset.kind == Kind::Utf8) {
            const auto utf8 = NextUtf8Step(bytes);
            // An invalid UTF-8 step advances exactly one byte, whatever length NextUtf8Step
            // reported.
            step = {utf8.valid ? Utf8CodePoint(bytes.substr(0, utf8.length)) : kInvalid,
                    utf8.valid ? utf8.length : 1};
        } else if (charset.kind == Kind::Gb18030) {
            // When DecodeNext gives nothing, the default step marks one byte invalid.
            if (const auto decoded = gb18030::DecodeNext(bytes))
                step = {decoded->codePoint, decoded->length};
        } else {
            step = NextUnitStep(bytes, charset);
        }
        if (step.codePoint == kInvalid && strict)
            return std::nullopt;
        points += step.codePoint;
        bytes.remove_prefix(step.length);
    }
    return points;
}

// `points` in the charset; nullopt when one of them has no bytes there.
std::optional<std::string> Encode(const std::u32string& points, const Charset& charset) {
    std::string out;
    switch (charset.kind) {
        case Kind::Utf8:
            for (const char32_t c : points)
                AppendUtf8(c, out);
            return out;
        case Kind::Gb18030:
            for (const char32_t c : points) {
                if (!gb18030::Encode(c, out))
                    return std::nullopt;
            }
            return out;
        case Kind::Utf16:
        case Kind::Utf32:
            for (const char32_t c : points) {
                // UTF-16 splits a point above U+FFFF into a high and a low surrogate. UTF-32
                // writes every point as a single unit.
                const bool pair = charset.kind == Kind::Utf16 && c >= 0x10000;
                const std::array<char32_t, 2> units = {pair ? 0xD800 + ((c - 0x10000) >> 10) : c,
                                                       0xDC00 + ((c - 0x10000) & 0x3FF)};
                const std::size_t size = charset.kind == Kind::Utf16 ? 2 : 4;
                for (std::size_t u = 0; u < (pair ? 2u : 1u); ++u) {
                    for (std::size_t i = 0; i < size; ++i) {
                        // shift picks which byte of the unit goes out next: the low byte first for
                        // little-endian.
                        const std::size_t shift = 8 * (charset.bigEndian ? size - 1 - i : i);
                        out += static_cast<char>(units[u] >> shift & 0xFF);
                    }
                }
            }
            return out;
        case Kind::CodePage:
            break;
    }
    std::wstring wide;
    for (const char32_t c : points) {
        // Code-page output is built as UTF-16 first, splitting points above U+FFFF into surrogates
        // as above.
        if (c >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    if (wide.empty())
        return out;
    // Where the page allows it, best-fit mapping is off and use of the default character is
    // checked. A character the page lacks then fails the whole encode instead of becoming a
    // look-alike or a default character.
    const bool checksDefault = charset.codePage != CP_UTF8 && charset.codePage != CP_UTF7 &&
                               TakesErrorFlag(charset.codePage);
    BOOL usedDefault = FALSE;
    const DWORD flags = checksDefault ? WC_NO_BEST_FIT_CHARS : 0;
    const int size = static_cast<int>(wide.size());
    // The first call measures the output and reports whether a default character was needed; the
    // second call writes the bytes.
    const int bytes = WideCharToMultiByte(charset.codePage, flags, wide.data(), size, nullptr, 0,
                                          nullptr, checksDefault ? &usedDefault : nullptr);
    if (bytes <= 0 || usedDefault)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(charset.codePage, flags, wide.data(), size, out.data(), bytes, nullptr,
                        nullptr);
    return out;
}

std::string Utf8FromPoints(const std::u32string& points) {
    std::string out;
    out.reserve(points.size() * 3);
    // Three bytes are reserved per point. Every non-scalar, kInvalid included, becomes U+FFFD.
    for (const char32_t c : points) {
        if (IsScalar(c))
            AppendUtf8(c, out);
        else
            out += kReplacementChar;
    }
    return out;
}

}  // namespace

std::optional<std::string> ConvertCharset(std::string_view bytes, const char* from,
                                          const char* to) {
    // Both names must be known to this build. Strict decoding makes any undecodable step of the
    // non-code-page kinds fail the whole conversion.
    const auto source = FindCharset(from);
    const auto target = FindCharset(to);
    if (!source || !target)
        return std::nullopt;
    const auto points = Decode(bytes, *source, true);
    if (!points)
        return std::nullopt;
    return Encode(*points, *target);
}

std::string Utf8ToGb18030(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto step = NextUtf8Step(utf8);
        // Each invalid UTF-8 sequence, and each code point the gb18030 encoder refuses, becomes a
        // single '?'.
        if (!step.valid || !gb18030::Encode(Utf8CodePoint(utf8.substr(0, step.length)), out))
            out += '?';
        utf8.remove_prefix(step.length);
    }
    return out;
}

std::string Gb18030ToUtf8(std::string_view gb) {
    // Decode without strict has no nullopt return, so the dereference always has a value.
    return Utf8FromPoints(*Decode(gb, Charset{Kind::Gb18030}, false));
}

std::optional<std::string> ConvertToUtf8Lossy(std::string_view bytes, const char* from) {
    const auto source = FindCharset(from);
    if (!source)
        return std::nullopt;
    // An unknown charset name is the only case that gives nullopt.
    return Utf8FromPoints(*Decode(bytes, *source, false));
}

}  // namespace jdrank::platform
