/*
 * Reads the products of a search result page with regexes. ReadSearchPage makes the text valid
 * UTF-8 and builds the product pattern around the escaped item host. It then cuts the page into
 * blocks at each block-start match and tries one product match per block. For every block that
 * gave a product, it widens the text to the product's tile and reads the ad flag and shop from
 * there. Blocks where the regex engine hit its match limit are counted in the reading rather than
 * reported.
 */
#include "search/search_page_parser.h"

#include <cctype>
#include <optional>

#include "platform/charset/charset.h"
#include "platform/text/utf8_text.h"
#include "regex/regex_object.h"
#include "site/html_text.h"
#include "site/result_markup.h"
#include "web/site_address.h"

namespace jdrank {

namespace {

// Puts a backslash before every ASCII byte that is not a letter or digit, so the host matches
// literally; bytes of 0x80 and up (UTF-8 sequences) pass through as they are. Example: "a.b-c"
// becomes "a\.b\-c".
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
    // The search restarts at the same position, because the erase moves the following text into
    // it.
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
        text.erase(pos, what.size());
}

std::string CleanName(const std::string& raw) {
    RegexObject tags;
    // When the tag pattern matches anywhere, the name is the Replace result of that run; otherwise
    // the raw text is used as it is.
    std::string name = tags.Search(site::kTag, raw) ? tags.Replace() : raw;
    EraseAll(name, "\t");
    // Trims both ASCII and wide spaces at the ends.
    return std::string(platform::TrimSpacesAndWideSpaces(name));
}

// Where a product block begins and whether it is a tile's start rather than a price.
struct Block {
    std::size_t begin;
    std::size_t end;
    bool tileStart;
};

// The blocks of the page; `overLimit` is raised when the match limit cut the list short.
std::vector<Block> ProductBlocks(std::string_view pageText, int& overLimit) {
    RegexObject starts;
    std::vector<Block> blocks;
    // The match limit is counted even when some starts were found, since the list may then be cut
    // short.
    const bool found = starts.Search(site::kBlockStart, pageText);
    overLimit += starts.MatchLimitHit() ? 1 : 0;
    if (!found)
        return blocks;
    for (int m = 1; m <= starts.MatchCount(); ++m) {
        long position = 0;
        // Match indices are 1-based; `position` is the byte offset of the match in `pageText`.
        const std::string start = starts.MatchText(m, &position);
        // The second character tells the kinds apart: a price start "<em>" has 'e' there, a tile
        // start "gl-item" has 'l'.
        const bool tileStart = start.size() > 1 && (start[1] == 'l' || start[1] == 'L');
        const auto begin = static_cast<std::size_t>(position);
        // Each block ends where the next begins; the last block runs to the end of the page.
        if (!blocks.empty())
            blocks.back().end = begin;
        blocks.push_back({begin, pageText.size(), tileStart});
    }
    return blocks;
}

bool HoldsControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Bytes below 0x20 and DEL count; bytes of 0x80 and up do not.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

std::optional<ProductEntry> ProductIn(std::string_view block, const std::string& pattern,
                                      int& overLimit) {
    RegexObject product;
    // A failed match only counts toward the limit tally when the engine reports the limit was hit.
    if (!product.Search(pattern, block, false, true, false) || product.MatchCount() == 0) {
        overLimit += product.MatchLimitHit() ? 1 : 0;
        return std::nullopt;
    }
    ProductEntry entry;
    // Group 3 is the name, group 1 the price and group 6 the link, all taken from the first match.
    entry.name = CleanName(product.SubMatchText(1, 3));
    entry.price = product.SubMatchText(1, 1);
    entry.link = product.SubMatchText(1, 6);
    EraseAll(entry.price, "￥");
    EraseAll(entry.price, "¥");
    // Removing "http:" leaves a link such as "//host/path" in scheme-relative form.
    EraseAll(entry.link, "http:");
    if (entry.link.empty() || HoldsControlCharacter(entry.link))
        return std::nullopt;
    return entry;
}

// The text of the tile the product of block `i` stands in: its block, the tile's head when a
// tile start comes just before, and the blocks after it up to the next tile start or product.
std::string_view TileOf(std::string_view pageText, const std::vector<Block>& blocks,
                        const std::vector<std::optional<ProductEntry>>& found, std::size_t i) {
    std::size_t begin = blocks[i].begin;
    // The previous block is taken in only when it is a tile start that gave no product, i.e. this
    // tile's head.
    if (i > 0 && blocks[i - 1].tileStart && !found[i - 1])
        begin = blocks[i - 1].begin;
    std::size_t last = i;
    // Example: blocks [tile, product, no product, tile] with i = 1 give begin = block 0's begin
    // and last = 2, so the tile runs from block 0 to the end of block 2.
    while (last + 1 < blocks.size() && !blocks[last + 1].tileStart && !found[last + 1])
        ++last;
    return pageText.substr(begin, blocks[last].end - begin);
}

std::string FirstGroup(std::string_view pattern, std::string_view text) {
    RegexObject regex;
    regex.Search(pattern, text, false, true, false);
    return regex.SubMatchText(1, 1);
}

void ReadTile(std::string_view tile, ProductEntry& entry) {
    RegexObject regex;
    entry.ad = regex.Search(site::kAdFlag, tile, true, true, false) && regex.MatchCount() > 0;
    // The shop id from the shop block comes first; the mall link below is used only when this gave
    // none.
    if (regex.Search(site::kShopBlock, tile, false, true, false) && regex.MatchCount() > 0)
        entry.shopId = FirstGroup(site::kShopIdAttribute, regex.MatchText(1));
    // Without a shop link the shop name stays as it was, but an id from the shop block is kept.
    if (!regex.Search(site::kShopLink, tile, false, true, false) || regex.MatchCount() == 0)
        return;
    const std::string attributes = regex.SubMatchText(1, 1);
    entry.shop = CleanHtmlName(FirstGroup(site::kTitleAttribute, attributes));
    // When the title attribute is empty, the shop name falls back to the link's own text, with
    // tags removed.
    if (entry.shop.empty())
        entry.shop = CleanHtmlName(CleanName(regex.SubMatchText(1, 2)));
    if (entry.shopId.empty())
        entry.shopId = FirstGroup(site::kMallLink, attributes);
}

}  // namespace

std::vector<ProductEntry> ParseSearchPage(std::string_view pageText, std::string_view itemHost) {
    // Drops the match-limit count.
    return ReadSearchPage(pageText, itemHost).products;
}

SearchPageReading ReadSearchPage(std::string_view pageText, std::string_view itemHost) {
    // Positions of one regex run are used on the text of another: both must read the same text.
    std::string repaired;
    if (!platform::IsValidUtf8(pageText)) {
        repaired = platform::RepairUtf8(pageText);
        pageText = repaired;
    }
    std::string pattern(site::kProductHead);
    pattern += EscapeForPattern(SiteHostName(itemHost));
    pattern += site::kProductTail;

    SearchPageReading reading;
    const std::vector<Block> blocks = ProductBlocks(pageText, reading.blocksOverMatchLimit);
    // Every block is matched before any tile is read, because TileOf needs to know which
    // neighbouring blocks gave products.
    std::vector<std::optional<ProductEntry>> found;
    for (const Block& block : blocks) {
        found.push_back(ProductIn(pageText.substr(block.begin, block.end - block.begin), pattern,
                                  reading.blocksOverMatchLimit));
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!found[i])
            continue;
        ReadTile(TileOf(pageText, blocks, found, i), *found[i]);
        reading.products.push_back(std::move(*found[i]));
    }
    return reading;
}

}  // namespace jdrank
