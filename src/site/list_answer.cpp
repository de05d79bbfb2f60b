#include "site/list_answer.h"

#include <nlohmann/json.hpp>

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
    if (found->is_number_integer())
        return std::to_string(found->get<long long>());
    if (found->is_number())
        return found->dump();
    return {};
}

template <std::size_t N>
std::string FirstField(const Json& object, const std::string_view (&fields)[N]) {
    for (const std::string_view field : fields) {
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
    for (const std::string_view sign : {"¥", "￥", " ", "\n", "\t"}) {
        for (auto at = text.find(sign); at != std::string::npos; at = text.find(sign))
            text.erase(at, sign.size());
    }
    return text;
}

bool IsAd(const Json& product) {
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
    ProductEntry entry{.name = PlainName(FirstField(product, kNameFields)),
                       .price = PlainPrice(FirstField(product, kPriceFields)),
                       .link = {},
                       .ad = IsAd(product),
                       .shop = CleanHtmlName(FirstField(product, kShopFields)),
                       .shopId = FirstField(product, kShopIdFields)};
    if (entry.price.empty()) {
        const auto outer = product.find(std::string(kNestedPrice[0]));
        if (outer != product.end() && outer->is_object())
            entry.price = PlainPrice(FieldText(*outer, kNestedPrice[1]));
    }
    return entry;
}

}  // namespace

ListAnswer ReadListAnswer(int httpStatus, std::string_view body) {
    ListAnswer answer;
    if (httpStatus == 403) {
        answer.refusal = "rate-limited";
        return answer;
    }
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
        const std::string sku = FirstField(product, kSkuFields);
        if (!sku.empty())
            answer.products.emplace(sku, AnsweredProduct(product));
    }
    return answer;
}

ProductEntry JoinCard(const Card& card, const ProductEntry* answered) {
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
