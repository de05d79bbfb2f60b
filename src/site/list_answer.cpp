/*
 * Turns the JSON answer of the site's product-list request into entries keyed by SKU, reads the
 * page number a list request carries in its "body" parameter, and merges an answered entry with
 * the card read from the page. Values are read through FieldText and FirstField, so a field that
 * is missing, empty, or neither a string nor a number counts as absent and the next known name is
 * tried. JoinCard then fills whatever the answer left empty from the card and always sets the
 * link.
 */
#include "site/list_answer.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "site/html_text.h"

namespace jdrank::site {

namespace {

using Json = nlohmann::json;

// Field names the list answers have used for the same thing, in the order they are tried.
constexpr std::string_view kSkuFields[] = {"wareId", "skuId"};
constexpr std::string_view kNameFields[] = {"wareName"};
constexpr std::string_view kPriceFields[] = {"jdPrice", "realPrice"};
constexpr std::string_view kNestedPrice[] = {"finalPrice", "estimatedPrice"};
constexpr std::string_view kShopFields[] = {"shopName"};
constexpr std::string_view kShopIdFields[] = {"shopId"};

// A field's value as text: a string as it is, a number as written, anything else empty.
std::string FieldText(const Json& object, std::string_view field) {
    const auto found = object.find(std::string(field));
    if (found == object.end())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    // Integers come out as decimal digits and other numbers as JSON writes them; booleans, null,
    // arrays and objects give an empty text.
    if (found->is_number_integer())
        return std::to_string(found->get<long long>());
    if (found->is_number())
        return found->dump();
    return {};
}

template <std::size_t N>
std::string FirstField(const Json& object, const std::string_view (&fields)[N]) {
    for (const std::string_view field : fields) {
        // An empty value counts as absent: a "wareId" of "" falls through to "skuId".
        std::string value = FieldText(object, field);
        if (!value.empty())
            return value;
    }
    return {};
}

// Markup out of a name ("<font class=…>keyword</font>"), references decoded, blanks trimmed.
std::string PlainName(std::string_view markup) {
    std::string text;
    bool inTag = false;
    // Every '<' and '>' is dropped, and the text between them is skipped. References are decoded
    // only afterwards, so a written &lt; survives as '<'.
    for (const char c : markup) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text.push_back(c);
    }
    return CleanHtmlName(text);
}

// "¥5297.4" or " 5297.40 " as the lists show a price: without the yen sign and blanks.
std::string PlainPrice(std::string text) {
    // Each sign is removed wherever it occurs, not only at the ends: "¥ 5297.4" becomes "5297.4".
    for (const std::string_view sign : {"¥", "￥", " ", "\n", "\t"}) {
        for (auto at = text.find(sign); at != std::string::npos; at = text.find(sign))
            text.erase(at, sign.size());
    }
    return text;
}

bool IsAd(const Json& product) {
    // A product is an ad when isAdv is true, a nonzero number, or the text "1" or "true";
    // otherwise it is one when extensionId is present and not "0".
    if (const auto flag = product.find("isAdv"); flag != product.end()) {
        if (flag->is_boolean() && flag->get<bool>())
            return true;
        if (flag->is_number() && flag->get<double>() != 0)
            return true;
        if (flag->is_string() && (*flag == "1" || *flag == "true"))
            return true;
    }
    const std::string extension = FieldText(product, "extensionId");
    return !extension.empty() && extension != "0";
}

ProductEntry AnsweredProduct(const Json& product) {
    // The link stays empty here; JoinCard builds it from the card's SKU.
    ProductEntry entry{.name = PlainName(FirstField(product, kNameFields)),
                       .price = PlainPrice(FirstField(product, kPriceFields)),
                       .link = {},
                       .ad = IsAd(product),
                       .shop = CleanHtmlName(FirstField(product, kShopFields)),
                       .shopId = FirstField(product, kShopIdFields)};
    // finalPrice.estimatedPrice is read only when both jdPrice and realPrice are empty.
    if (entry.price.empty()) {
        const auto outer = product.find(std::string(kNestedPrice[0]));
        if (outer != product.end() && outer->is_object())
            entry.price = PlainPrice(FieldText(*outer, kNestedPrice[1]));
    }
    return entry;
}

// The value of parameter `name` in a query or form body ("a=1&body=…"), percent-decoded.
std::string Parameter(std::string_view query, std::string_view name) {
    for (std::size_t start = 0; start <= query.size();) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        start = end + 1;
        // The name must be followed directly by '=', so "bodyX=1" does not match "body". The first
        // matching pair wins, and "body=" gives an empty value, the same as no pair at all.
        if (!pair.starts_with(name) || pair.size() <= name.size() || pair[name.size()] != '=')
            continue;
        std::string value;
        const std::string_view raw = pair.substr(name.size() + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // A '+' stands for a space and %XX for a byte; a '%' not followed by two hex digits is
            // kept as written.
            if (raw[i] == '+') {
                value.push_back(' ');
            } else if (raw[i] == '%' && i + 2 < raw.size() + 0 &&
                       std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
                value.push_back(
                    static_cast<char>(std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16)));
                i += 2;
            } else {
                value.push_back(raw[i]);
            }
        }
        return value;
    }
    return {};
}

}  // namespace

ListAnswer ReadListAnswer(int httpStatus, std::string_view body) {
    ListAnswer answer;
    // A 403 is read as rate limiting before the body is looked at.
    if (httpStatus == 403) {
        answer.refusal = "rate-limited";
        return answer;
    }
    // Parsing runs without exceptions: malformed text gives a non-object, and the answer comes
    // back with no products and no refusal.
    const Json json = Json::parse(body, nullptr, false);
    if (!json.is_object())
        return answer;
    if (FieldText(json, "code") == kRefusedCode) {
        answer.refusal = "list-refused";
        return answer;
    }
    const auto data = json.find("data");
    if (data == json.end() || !data->is_object())
        return answer;
    const auto wares = data->find("wareList");
    if (wares == data->end() || !wares->is_array())
        return answer;
    for (const Json& product : *wares) {
        if (!product.is_object())
            continue;
        // Products with no SKU under either name are left out.
        const std::string sku = FirstField(product, kSkuFields);
        if (!sku.empty())
            answer.products.emplace(sku, AnsweredProduct(product));
    }
    return answer;
}

std::optional<long long> ListRequestHalf(std::string_view url, std::string_view postData) {
    std::string body;
    if (const auto query = url.find('?'); query != std::string_view::npos)
        body = Parameter(url.substr(query + 1), "body");
    if (body.empty())
        body = Parameter(postData, "body");
    const Json json = Json::parse(body, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto page = json.find("page");
    if (page == json.end())
        return std::nullopt;
    if (page->is_number_integer())
        return page->get<long long>();
    const std::string text = page->is_string() ? page->get<std::string>() : std::string();
    // A string page must be one to nine digits, which keeps stoll within range. An integer page is
    // taken as it is, negative values included.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    return std::stoll(text);
}

ProductEntry JoinCard(const Card& card, const ProductEntry* answered) {
    // Answered values win, and the card fills only the fields the answer left empty. With no
    // answer, the entry comes from the card alone.
    ProductEntry entry = answered ? *answered : ProductEntry{};
    if (entry.name.empty())
        entry.name = CleanHtmlName(card.name);
    if (entry.price.empty())
        entry.price = PlainPrice(card.price);
    if (entry.shop.empty())
        entry.shop = CleanHtmlName(card.shop);
    entry.ad = entry.ad || card.ad;
    entry.link = card.sku + ".html";
    return entry;
}

}  // namespace jdrank::site
