/*
 * Reads shop facts out of an item page's UTF-8 text with the site's patterns. Each function makes
 * its own RegexObject and searches for the first match only, trying the shop markups in table
 * order. ShopCellForItemPage chains the checks: the site marker, then a named shop, then the
 * self-operated sign.
 */
#include "search/item_page_parser.h"

#include <algorithm>

#include "platform/text/ascii_text.h"
#include "regex/regex_object.h"
#include "site/item_markup.h"
#include "site/markers.h"
#include "web/text_encodings.h"

namespace jdrank {

namespace {

std::string MallIndex(std::string_view text) {
    RegexObject regex;
    // Case-insensitive, first match only; group 1 of match 1 is the index, empty when nothing
    // matched.
    regex.Search(site::kItemMallLink, text, false, true, false);
    return regex.SubMatchText(1, 1);
}

std::string TrimBlanks(std::string_view text) {
    return std::string(platform::ascii::Trim(text, platform::ascii::kHttpBlanks));
}

// The value of the last Content-Type line of a raw header block.
std::string ContentType(std::string_view headers) {
    constexpr std::string_view kName = "content-type:";
    std::string value;
    while (!headers.empty()) {
        const auto end = headers.find('\n');
        std::string_view line = headers.substr(0, end);
        // Compared without regard to case, and each later line overwrites the value, so the last
        // Content-Type line wins.
        if (platform::ascii::StartsWithNoCase(line, kName))
            value = TrimBlanks(line.substr(kName.size()));
        if (end == std::string_view::npos)
            break;
        headers.remove_prefix(end + 1);
    }
    return value;
}

}  // namespace

std::string ItemPageText(std::string_view body, std::string_view responseHeaders) {
    return DecodeItemPage(body, ContentType(responseHeaders));
}

std::string ShopNameOnItemPage(std::string_view pageText) {
    RegexObject regex;
    for (const site::ShopMarkup& markup : site::kShopMarkups) {
        // A markup that matches but whose group trims to empty falls through to the next markup.
        if (!regex.Search(markup.pattern, pageText, kFirstMatchOnly))
            continue;
        std::string name = TrimBlanks(regex.SubMatchText(1, markup.group));
        if (!name.empty())
            return name;
    }
    return {};
}

std::string ShopIdOnItemPage(std::string_view pageText) {
    RegexObject regex;
    for (const site::ShopMarkup& markup : site::kShopMarkups) {
        if (!regex.Search(markup.pattern, pageText, false, true, false))
            continue;
        // The link is looked for only inside the markup's whole match; the page-wide search below
        // runs when no markup holds one.
        if (std::string id = MallIndex(regex.MatchText(1)); !id.empty())
            return id;
    }
    return MallIndex(pageText);
}

bool IsSelfOperatedPage(std::string_view pageText) {
    RegexObject regex;
    // Search is true even without a match, so the match count decides.
    return regex.Search(site::kSelfOperatedSign, pageText, kFirstMatchOnly) &&
           regex.MatchCount() > 0;
}

std::optional<std::string> ShopCellForItemPage(std::string_view pageText) {
    if (pageText.find(site::kSiteMarker) == std::string_view::npos)
        return std::string(kUnknownShop);
    if (std::string name = ShopNameOnItemPage(pageText); !name.empty())
        return name;
    if (IsSelfOperatedPage(pageText))
        return std::string(site::kSelfOperated);
    return std::nullopt;
}

}  // namespace jdrank
