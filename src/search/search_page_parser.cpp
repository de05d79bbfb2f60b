#include "search/search_page_parser.h"

#include <cctype>

#include "platform/text/utf8_text.h"
#include "regex/regex_object.h"

namespace jdrank {

namespace {

// Where product blocks begin: a price, or a result tile (ad tiles share the tile class).
constexpr std::string_view kBlockStart = R"(<em>[¥￥]</em>|<li\b[^>]*\bgl-item\b)";

// One product inside its block. Where the promo line ends in "</i>" and a line feed the link is
// the first one after it, as the site's classic markup reads; otherwise the first after the name.
// Groups: 1 price, 3 name, 6 item path.
constexpr std::string_view kProductHead =
    R"(<em>[¥￥]</em><i>([\s\S]*?)</i></strong>([\s\S]*?)<em>([\s\S]*?)</em>)"
    R"((?:([\s\S]*?)</i>\n)?([\s\S]*?)//)";
constexpr std::string_view kProductTail = R"(/([\s\S]*?)#)";

constexpr std::string_view kTag = "<(.*?)>";

std::string EscapeForPattern(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void EraseAll(std::string& text, std::string_view what) {
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
        text.erase(pos, what.size());
}

std::string CleanName(const std::string& raw) {
    RegexObject tags;
    std::string name = tags.Search(kTag, raw) ? tags.Replace() : raw;
    EraseAll(name, "\t");
    return std::string(platform::TrimSpacesAndWideSpaces(name));
}

std::vector<std::string_view> ProductBlocks(std::string_view pageText) {
    RegexObject starts;
    std::vector<std::string_view> blocks;
    if (!starts.Search(kBlockStart, pageText))
        return blocks;
    std::vector<std::size_t> positions;
    for (int m = 1; m <= starts.MatchCount(); ++m) {
        long position = 0;
        starts.MatchText(m, &position);
        positions.push_back(static_cast<std::size_t>(position));
    }
    positions.push_back(pageText.size());
    for (std::size_t i = 0; i + 1 < positions.size(); ++i)
        blocks.push_back(pageText.substr(positions[i], positions[i + 1] - positions[i]));
    return blocks;
}

}  // namespace

std::vector<ProductEntry> ParseSearchPage(std::string_view pageText, std::string_view itemHost) {
    std::string pattern(kProductHead);
    pattern += EscapeForPattern(itemHost);
    pattern += kProductTail;

    std::vector<ProductEntry> products;
    RegexObject product;
    for (std::string_view block : ProductBlocks(pageText)) {
        if (!product.Search(pattern, block, kFirstMatchOnly) || product.MatchCount() == 0)
            continue;
        ProductEntry entry{CleanName(product.SubMatchText(1, 3)), product.SubMatchText(1, 1),
                           product.SubMatchText(1, 6)};
        EraseAll(entry.price, "￥");
        EraseAll(entry.price, "¥");
        EraseAll(entry.link, "http:");
        products.push_back(std::move(entry));
    }
    return products;
}

}  // namespace jdrank
