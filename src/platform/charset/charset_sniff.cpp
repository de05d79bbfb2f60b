/*
 * Finds the charset an HTML response declares, in order of precedence: a leading UTF-8 byte-order
 * mark, then a charset parameter in the Content-Type value, then one inside a <meta> tag within
 * the first kMetaScanLimit bytes. CharsetParameter does the scanning for both text sources, and
 * MetaCharset narrows it to each tag's text in turn.
 */
#include <cctype>

#include "platform/charset/charset.h"
#include "platform/text/ascii_text.h"
#include "platform/text/utf8_text.h"

namespace jdrank::platform {

namespace {

// How far into a page a <meta> declaration is looked for.
constexpr std::size_t kMetaScanLimit = 4096;

using ascii::FindNoCase;

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

// The value of the first "charset=" in `text`, lower-case; empty when there is none.
std::string CharsetParameter(std::string_view text) {
    for (auto pos = FindNoCase(text, "charset"); pos != std::string_view::npos;
         pos = FindNoCase(text, "charset", pos + 1)) {
        // 7 is the length of "charset". Blanks may sit on either side of the '=', and blanks or a
        // quote may come before the value.
        auto i = pos + 7;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        // A "charset" not followed by '=', such as the one in "charsets", is skipped and the
        // search goes on.
        if (i >= text.size() || text[i] != '=')
            continue;
        ++i;
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '"' || text[i] == '\'')) {
            ++i;
        }
        std::string value;
        // The value ends at the first character that is not a name character, so a closing quote
        // or ';' ends it: charset='GBK'; gives "gbk".
        while (i < text.size() && IsNameChar(text[i]))
            value += ascii::ToLower(text[i++]);
        // An empty value, as in "charset=;", does not end the search.
        if (!value.empty())
            return value;
    }
    return {};
}

std::string MetaCharset(std::string_view body) {
    body = body.substr(0, kMetaScanLimit);
    for (auto pos = FindNoCase(body, "<meta"); pos != std::string_view::npos;
         pos = FindNoCase(body, "<meta", pos + 5)) {
        // Without a '>', the rest of the scanned prefix is searched, so a tag cut off at the limit
        // still counts.
        const auto end = body.find('>', pos);
        auto value = CharsetParameter(
            body.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (!value.empty())
            return value;
    }
    return {};
}

}  // namespace

std::string SniffCharset(std::string_view body, std::string_view contentType) {
    if (body.starts_with(kUtf8Bom))
        return "utf-8";
    if (auto declared = CharsetParameter(contentType); !declared.empty())
        return declared;
    return MetaCharset(body);
}

}  // namespace jdrank::platform
