#include "search/item_page_parser.h"

#include <algorithm>

#include "platform/text/ascii_text.h"
#include "regex/regex_object.h"
#include "web/text_encodings.h"

namespace jdrank {

namespace {

// The shop markups of an item page, in the order they are tried, with the group holding the
// shop's name.
struct ShopMarkup {
    std::string_view pattern;
    int group;
};
constexpr ShopMarkup kShopMarkups[] = {
    // <a class="name" href="…" target="_blank" title="SHOP">SHOP</a>
    {R"re(<a class="name" href="(.*?)" target="_blank" title="(.*?)">(.*?)</a>)re", 2},
    // <div class="name"><a href="…" target="_blank" title="SHOP" clstag="…">SHOP</a>
    {R"re(<div class="name">\s*<a\b[^>]*?\stitle="([^"]*)")re", 1},
    // <div class="shopName"> … <a href="…" target="_blank">SHOP</a>, without a title
    {R"re(<div class="shopName">(?:(?!</div>)[\s\S])*?<a\b[^>]*>([^<]*)</a>)re", 1},
};

// Signs of a product the site sells itself: the self-operated tag, or an element whose whole
// text says so.
constexpr std::string_view kSelfOperatedSign =
    R"re(class="[^"]*\bu-jd\b[^"]*"[^>]*>\s*(?:京东)?自营\s*<|>\s*京东自营\s*<)re";

// The shop's number in a link to its mall page.
constexpr std::string_view kMallLink = R"re(//mall\.jd\.com/index-(\d+)\.html)re";

std::string MallIndex(std::string_view text) {
    RegexObject regex;
    regex.Search(kMallLink, text, false, true, false);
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
    for (const ShopMarkup& markup : kShopMarkups) {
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
    for (const ShopMarkup& markup : kShopMarkups) {
        if (!regex.Search(markup.pattern, pageText, false, true, false))
            continue;
        if (std::string id = MallIndex(regex.MatchText(1)); !id.empty())
            return id;
    }
    return MallIndex(pageText);
}

bool IsSelfOperatedPage(std::string_view pageText) {
    RegexObject regex;
    return regex.Search(kSelfOperatedSign, pageText, kFirstMatchOnly) && regex.MatchCount() > 0;
}

std::optional<std::string> ShopCellForItemPage(std::string_view pageText) {
    if (pageText.find(kSiteMarker) == std::string_view::npos)
        return std::string(kUnknownShop);
    if (std::string name = ShopNameOnItemPage(pageText); !name.empty())
        return name;
    if (IsSelfOperatedPage(pageText))
        return std::string(kSelfOperated);
    return std::nullopt;
}

}  // namespace jdrank
