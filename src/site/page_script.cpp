/*
 * Builds the JavaScript snippets a browser evaluates on the search page, and parses the JSON texts
 * they return into PageState and PagerTarget. Every embedded constant goes through JsText, so each
 * script holds it as a quoted string literal. The readers do not throw: a text that does not parse
 * gives nullopt, and a missing or wrongly typed field falls back to empty, false or 0. BlockOfPage
 * then sorts a read state into a block reason.
 */
#include "site/page_script.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "site/block_signs.h"
#include "site/list_answer.h"
#include "site/markers.h"

namespace jdrank::site {

namespace {

using Json = nlohmann::json;

// Card parts: their class names are hashed per build, so only their stems are matched.
constexpr std::string_view kCardSelector = "[data-sku].plugin_goodsCardWrapper";
constexpr std::string_view kCardNameSelector = "[class*=\"_goodsName_\"]";
constexpr std::string_view kCardPriceSelector = "[class*=\"_price_\"]";
constexpr std::string_view kCardShopSelector = "[class*=\"_shopFloor_\"][class*=\"_name_\"]";
constexpr std::string_view kCardAdSelector = "[class*=\"_adTag_\"]";
// The pager under the list: its class names are hashed too.
constexpr std::string_view kPagerSelector = "[class*=\"_pagination_\"], [class*=\"pagination\"]";
constexpr std::string_view kNextPageText = "下一页";

// A dumped JSON string is a double-quoted, escaped literal that JavaScript reads the same way, so
// quotes in selectors and non-ASCII text survive embedding.
std::string JsText(std::string_view text) {
    return Json(std::string(text)).dump();
}

// A missing key or a value that is not a string gives an empty string rather than throwing.
std::string Text(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// True only for a present boolean true: a string "true" or a number 1 counts as false.
bool Flag(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

const std::string& PageStateScript() {
    // The function-local static builds the text once, on first call. The loop keeps indices 0 to
    // kCardsPerPage, which is up to 61 cards. The body text is read only when there are no cards,
    // to look for the no-results notice.
    static const std::string script =
        "(() => {\n"
        "  const cut = (t, n) => String(t || '').slice(0, n);\n"
        "  const text = e => e ? cut((e.getAttribute('title') || e.textContent || '').trim(), "
        "300) : '';\n"
        "  const all = document.querySelectorAll(" +
        JsText(kCardSelector) +
        ");\n"
        "  const first = [];\n"
        "  for (let i = 0; i < all.length && i <= " +
        std::to_string(kCardsPerPage) +
        "; ++i) first.push(all[i]);\n"
        "  const body = all.length === 0 && document.body ? document.body.innerText : '';\n"
        "  const cards = first.map(c => ({\n"
        "    sku: cut(c.getAttribute('data-sku'), 40),\n"
        "    name: text(c.querySelector(" +
        JsText(kCardNameSelector) +
        ")),\n"
        "    price: cut([...c.querySelectorAll(" +
        JsText(kCardPriceSelector) +
        ")].slice(0, 20).map(e => e.textContent).join(''), 60),\n"
        "    shop: text(c.querySelector(" +
        JsText(kCardShopSelector) +
        ")),\n"
        "    ad: !!c.querySelector(" +
        JsText(kCardAdSelector) +
        ")}));\n"
        "  const soft = [...document.querySelectorAll('[class*=\"' + " +
        JsText(kSoftBlockClass) + " + '\"]')].slice(0, 20).some(e => e.textContent.includes(" +
        JsText(kSoftBlockText) +
        "));\n"
        "  const shields = [...document.scripts].slice(0, 200).some(s => "
        "s.textContent.includes(" +
        JsText(kShieldsSign) +
        "));\n"
        "  const root = document.documentElement;\n"
        "  const atEnd = !root || window.scrollY + window.innerHeight >= root.scrollHeight - 2;\n"
        "  return JSON.stringify({address: cut(location.href, 2000),\n"
        "    title: cut(document.title, 300), shields, softBlock: soft,\n"
        "    noResults: body.includes(" +
        JsText(kNoResultsNotice) +
        "), atEnd, total: all.length, cards,\n"
        "    ready: document.readyState !== 'loading', loaded: document.readyState === "
        "'complete'});\n"
        "})()";
    return script;
}

std::optional<PageState> ReadPageState(std::string_view json) {
    // With false as the third argument, parse returns a discarded value instead of throwing, and
    // that value fails is_object.
    const Json state = Json::parse(json, nullptr, false);
    if (!state.is_object())
        return std::nullopt;
    PageState page{.address = Text(state, "address"),
                   .title = Text(state, "title"),
                   .shields = Flag(state, "shields"),
                   .softBlock = Flag(state, "softBlock"),
                   .noResults = Flag(state, "noResults"),
                   .ready = Flag(state, "ready"),
                   .loaded = Flag(state, "loaded"),
                   .atEnd = Flag(state, "atEnd"),
                   .total = 0,
                   .cards = {}};
    // The value is read as a double and clamped to 0..1e9 before the cast, so it always fits an
    // int: 61.7 gives 61 and -3 gives 0.
    if (const auto total = state.find("total"); total != state.end() && total->is_number())
        page.total = static_cast<int>(std::clamp(total->get<double>(), 0.0, 1e9));
    const auto cards = state.find("cards");
    // Without a cards array the state is still returned, with no cards.
    if (cards == state.end() || !cards->is_array())
        return page;
    for (const Json& card : *cards) {
        // Entries that are not objects are skipped, so cards can be shorter than the array.
        if (!card.is_object())
            continue;
        page.cards.push_back({.sku = Text(card, "sku"),
                              .name = Text(card, "name"),
                              .price = Text(card, "price"),
                              .shop = Text(card, "shop"),
                              .ad = Flag(card, "ad")});
    }
    return page;
}

std::string PagerTargetScript(int page, bool next) {
    // The page's own pager: a link or button inside an element whose class names a pager,
    // whose text is the page's number (or 下一页).
    const std::string wanted = next ? std::string(kNextPageText) : std::to_string(page);
    // The next flag is written into the script as a literal true or false. When it is true, a leaf
    // element whose trimmed text only starts with the label also matches. A number must match
    // exactly, so "1" does not find "12". A match with a zero-size box is skipped, so the search
    // goes on to the next pager.
    return "(() => {\n"
           "  const wanted = " +
           JsText(wanted) +
           ";\n"
           "  const pagers = [...document.querySelectorAll(" +
           JsText(kPagerSelector) +
           ")].slice(0, 20);\n"
           "  for (const pager of pagers) {\n"
           "    const links = [...pager.querySelectorAll('a, button, [role=button], li, span')]"
           ".slice(0, 200);\n"
           "    const link = links.find(e => e.children.length === 0 &&\n"
           "      (e.textContent.trim() === wanted || (" +
           (next ? "true" : "false") +
           " && e.textContent.trim().startsWith(wanted))));\n"
           "    if (!link) continue;\n"
           "    const box = link.getBoundingClientRect();\n"
           "    if (box.width <= 0 || box.height <= 0) continue;\n"
           "    return JSON.stringify({found: true, x: box.left, y: box.top, width: box.width,\n"
           "      height: box.height, viewHeight: window.innerHeight});\n"
           "  }\n"
           "  return JSON.stringify({found: false, viewHeight: window.innerHeight});\n"
           "})()";
}

std::optional<PagerTarget> ReadPagerTarget(std::string_view json) {
    const Json target = Json::parse(json, nullptr, false);
    if (!target.is_object())
        return std::nullopt;
    // A missing field, or one that is not a number, reads as 0.
    const auto number = [&](const char* key) {
        const auto found = target.find(key);
        return found != target.end() && found->is_number() ? found->get<double>() : 0.0;
    };
    return PagerTarget{.found = Flag(target, "found"),
                       .x = number("x"),
                       .y = number("y"),
                       .width = number("width"),
                       .height = number("height"),
                       .viewHeight = number("viewHeight")};
}

// The checks run in order: a block shown by the address wins, then verify, then the soft block. So
// a page with both the shields sign and the soft-block notice reports "verify".
std::optional<std::string> BlockOfPage(const PageState& state) {
    if (auto block = BlockOfAddress(state.address))
        return block;
    if (state.shields || state.title.find(kVerifyTitle) != std::string::npos)
        return "verify";
    if (state.softBlock)
        return "rate-limited";
    return std::nullopt;
}

}  // namespace jdrank::site
