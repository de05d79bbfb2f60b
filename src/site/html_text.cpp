/*
 * Decodes HTML character references into UTF-8 and trims names for display. DecodeHtmlEntities
 * scans for each '&', finds its ';' within a short window, and hands the text between them to
 * AppendReference. AppendReference resolves named references from kNamed and passes numeric ones
 * to AppendUtf8. CleanHtmlName decodes first and then trims.
 */
#include "site/html_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace jdrank {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed = {{
    {"amp", "&"},
    {"lt", "<"},
    {"gt", ">"},
    {"quot", "\""},
    {"apos", "'"},
    {"nbsp", " "},
}};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
// The window taken at '&' holds it and 32 more characters, so a reference body may be at most 31
// characters long.
constexpr std::size_t kLongestReference = 32;  // longer runs before a ";" are no reference

void AppendUtf8(std::string& out, std::uint32_t code) {
    // Tab and newline count as controls here, so &#10; also yields the replacement.
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    if (control || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
        out += kReplacement;
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Code points from U+0800 to U+FFFF take three bytes: 0x4EAC gives E4 BA AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Appends what the reference `body` (between '&' and ';') stands for; false when it is none.
bool AppendReference(std::string& out, std::string_view body) {
    for (const auto& [name, value] : kNamed) {
        if (body == name) {
            out += value;
            return true;
        }
    }
    if (body.size() < 2 || body[0] != '#')
        return false;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    // On overflow from_chars still consumes every digit but reports an error, and the code
    // 0x110000 then forces the replacement. A sign or any other non-digit leaves end short, and
    // the reference is kept as written.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || end != digits.data() + digits.size())
        return false;
    AppendUtf8(out, error == std::errc() ? code : 0x110000);
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string DecodeHtmlEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find('&', pos);
        out.append(text.substr(pos, amp - pos));
        if (amp == std::string_view::npos)
            break;
        // A failing reference keeps its '&', and the scan resumes just after it, so "&&amp;"
        // yields "&&". The output is never rescanned, so "&amp;lt;" yields "&lt;".
        const std::size_t semicolon = text.substr(amp, kLongestReference + 1).find(';');
        if (semicolon == std::string_view::npos ||
            !AppendReference(out, text.substr(amp + 1, semicolon - 1))) {
            out += '&';
            pos = amp + 1;
            continue;
        }
        pos = amp + semicolon + 1;
    }
    return out;
}

std::string CleanHtmlName(std::string_view text) {
    constexpr std::string_view kWideSpace = "\u3000";
    std::string name = DecodeHtmlEntities(text);
    std::string_view view = name;
    // Each pass removes one blank or U+3000 from each end, and the loop stops after a pass that
    // removes nothing. Decoding comes first, so &nbsp; is trimmed as a space.
    for (bool trimmed = true; trimmed && !view.empty();) {
        trimmed = false;
        if (IsBlank(view.front()) || view.starts_with(kWideSpace)) {
            view.remove_prefix(IsBlank(view.front()) ? 1 : kWideSpace.size());
            trimmed = true;
        }
        if (!view.empty() && (IsBlank(view.back()) || view.ends_with(kWideSpace))) {
            view.remove_suffix(IsBlank(view.back()) ? 1 : kWideSpace.size());
            trimmed = true;
        }
    }
    return std::string(view);
}

}  // namespace jdrank
