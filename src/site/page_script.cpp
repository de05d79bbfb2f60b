#include "site/page_script.h"

#include <nlohmann/json.hpp>

#include "site/block_signs.h"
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

std::string JsText(std::string_view text) {
    return Json(std::string(text)).dump();
}

std::string Text(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool Flag(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

const std::string& PageStateScript() {
    static const std::string script =
        "(() => {\n"
        "  const text = e => e ? (e.getAttribute('title') || e.textContent || '').trim() : '';\n"
        "  const body = document.body ? document.body.innerText : '';\n"
        "  const cards = [...document.querySelectorAll(" +
        JsText(kCardSelector) +
        ")].map(c => ({\n"
        "    sku: c.getAttribute('data-sku') || '',\n"
        "    name: text(c.querySelector(" +
        JsText(kCardNameSelector) +
        ")),\n"
        "    price: [...c.querySelectorAll(" +
        JsText(kCardPriceSelector) +
        ")].map(e => e.textContent).join(''),\n"
        "    shop: text(c.querySelector(" +
        JsText(kCardShopSelector) +
        ")),\n"
        "    ad: !!c.querySelector(" +
        JsText(kCardAdSelector) +
        ")}));\n"
        "  const soft = [...document.querySelectorAll('[class*=\"' + " +
        JsText(kSoftBlockClass) + " + '\"]')].some(e => e.textContent.includes(" +
        JsText(kSoftBlockText) +
        "));\n"
        "  const shields = window.bp_bizid === " +
        JsText(kShieldsSign) + " || [...document.scripts].some(s => s.textContent.includes(" +
        JsText(kShieldsSign) +
        "));\n"
        "  return JSON.stringify({address: location.href, title: document.title, shields,\n"
        "    softBlock: soft, noResults: body.includes(" +
        JsText(kNoResultsNotice) +
        "),\n"
        "    complete: document.readyState === 'complete', cards});\n"
        "})()";
    return script;
}

std::optional<PageState> ReadPageState(std::string_view json) {
    const Json state = Json::parse(json, nullptr, false);
    if (!state.is_object())
        return std::nullopt;
    PageState page{.address = Text(state, "address"),
                   .title = Text(state, "title"),
                   .shields = Flag(state, "shields"),
                   .softBlock = Flag(state, "softBlock"),
                   .noResults = Flag(state, "noResults"),
                   .complete = Flag(state, "complete"),
                   .cards = {}};
    const auto cards = state.find("cards");
    if (cards == state.end() || !cards->is_array())
        return page;
    for (const Json& card : *cards) {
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
