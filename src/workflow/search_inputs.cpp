/*
 * Turns the raw text of the search form into a SearchRequest, with one check per field. Each Check
 * function returns either the cleaned value or an InputProblem, which names the field and its
 * fixed message. BuildSearchRequest applies them in field order and keeps only the first problem.
 * It reads the cookie file last, and only when every other field has passed. Numbers are parsed
 * with PriceBound, PageCount and WholeNumberIn, and the default pace depends on whether the search
 * host is the site's own.
 */
#include "workflow/search_inputs.h"

#include <cmath>

#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"
#include "search/text_number.h"
#include "site/region.h"
#include "site/site_session.h"
#include "web/cookie_file.h"

namespace jdrank::workflow {

namespace {

InputProblem Problem(InputField field, std::string_view message) {
    return {.field = field, .message = message};
}

Checked<std::string> NotBlank(std::string_view text, InputField field, std::string_view message) {
    std::string trimmed = TrimmedPairText(text);
    if (trimmed.empty())
        return Problem(field, message);
    return trimmed;
}

Checked<std::string> Digits(std::string_view text, InputField field, std::string_view message) {
    std::string trimmed = TrimmedPairText(text);
    // An empty string passes, because find_first_not_of finds nothing in it, so a blank id or sku
    // becomes "" and is not used; " 123 " becomes "123".
    if (trimmed.find_first_not_of("0123456789") != std::string::npos)
        return Problem(field, message);
    return trimmed;
}

// A price box: blank leaves the side open, anything but a plain number is bad.
std::optional<std::optional<double>> PriceSide(std::string_view text) {
    // Three outcomes: an empty outer optional means bad text, an empty inner one means a blank,
    // open side, and a value is the bound.
    if (platform::ascii::Trim(text).empty())
        return std::optional<double>();
    if (const auto value = PriceBound(text))
        return value;
    return std::nullopt;
}

}  // namespace

Checked<std::string> CheckKeyword(std::string_view text) {
    return NotBlank(text, InputField::Keyword, kEmptyKeyword);
}

Checked<std::string> CheckWantedShop(std::string_view text) {
    return NotBlank(text, InputField::WantedShop, kEmptyShop);
}

Checked<std::string> CheckShopId(std::string_view text) {
    return Digits(text, InputField::ShopId, kBadShopId);
}

Checked<std::string> CheckSku(std::string_view text) {
    return Digits(text, InputField::Sku, kBadSku);
}

Checked<int> CheckPages(std::string_view text) {
    if (const auto pages = PageCount(text))
        return *pages;
    return Problem(InputField::Pages, kBadPages);
}

Checked<PriceRange> CheckPrices(std::string_view low, std::string_view high) {
    const auto min = PriceSide(low);
    const auto max = PriceSide(high);
    // Low "10" with high "5" fails because 10 > 5; low "" with high "5" passes as an open lower
    // bound, and the comparison is skipped.
    if (!min || !max || (*min && *max && **min > **max))
        return Problem(InputField::Prices, kBadPrices);
    return PriceRange{*min, *max};
}

Checked<std::chrono::milliseconds> CheckTimeout(std::string_view seconds) {
    // The bounds are inclusive, so "30" gives 30000 ms and "0" fails.
    if (const auto whole = WholeNumberIn(seconds, kMinTimeoutSeconds, kMaxTimeoutSeconds))
        return std::chrono::milliseconds(std::chrono::seconds(*whole));
    return Problem(InputField::Timeout, kBadTimeout);
}

Checked<std::string> CheckRegion(std::string_view text) {
    const std::string_view trimmed = platform::ascii::Trim(text);
    // The trimmed text is returned, so a blank stays "" and the site picks the region.
    if (trimmed.empty() || site::IsRegion(trimmed))
        return std::string(trimmed);
    return Problem(InputField::Region, kBadRegion);
}

Checked<std::chrono::milliseconds> CheckPace(std::string_view seconds, const SiteHosts& hosts) {
    if (platform::ascii::Trim(seconds).empty())
        return site::IsOwnHost(hosts.searchHost) ? kSitePace : std::chrono::milliseconds(0);
    // PriceBound serves as the plain number parser here, so fractions pass: "1.5" becomes
    // llround(1500.0) = 1500 ms, while "-1" and "601" fail.
    const auto value = PriceBound(seconds);
    if (!value || *value < 0 || *value > kMaxPaceSeconds)
        return Problem(InputField::Pace, kBadPace);
    return std::chrono::milliseconds(std::llround(*value * 1000));
}

Checked<std::optional<std::vector<Cookie>>> CheckCookieFile(std::string_view path,
                                                            const SiteHosts& hosts) {
    const std::string_view trimmed = platform::ascii::Trim(path);
    if (trimmed.empty())
        return std::optional<std::vector<Cookie>>();
    const auto read = ReadCookieFileBytes(platform::PathFromUtf8(std::string(trimmed)));
    // A file that is too large gets its own message and is never parsed.
    if (read.problem == platform::FileProblem::TooLarge)
        return Problem(InputField::CookieFile, kCookieFileTooLarge);
    // A failed read and a parse that gives no cookies for these hosts both end in kBadCookieFile.
    auto cookies = read.problem == platform::FileProblem::None
                       ? ParseCookieFile(read.bytes, {hosts.searchHost, hosts.itemHost})
                       : std::nullopt;
    if (!cookies)
        return Problem(InputField::CookieFile, kBadCookieFile);
    return cookies;
}

Checked<SearchRequest> BuildSearchRequest(const SearchInputs& inputs) {
    SearchRequest request{.stopOnHit = inputs.stopOnHit, .hosts = inputs.hosts};
    // Each rule in field order; the first one broken is the answer, and no later one runs (the
    // cookie file is read only for an otherwise good search).
    std::optional<InputProblem> problem;
    // Each Check call is evaluated before take runs; once a problem is set, take only drops later
    // results, so the first broken field wins.
    const auto take = [&problem](auto checked, auto& into) {
        if (problem)
            return;
        if (const auto* broken = std::get_if<InputProblem>(&checked))
            problem = *broken;
        else
            into = std::move(std::get<0>(checked));
    };
    take(CheckKeyword(inputs.keyword), request.keyword);
    take(CheckWantedShop(inputs.wantedShop), request.wantedShop);
    take(CheckShopId(inputs.shopId), request.wantedShopId);
    take(CheckSku(inputs.sku), request.wantedSku);
    take(CheckPages(inputs.pages), request.pages);
    take(CheckPrices(inputs.priceLow, inputs.priceHigh), request.priceRange);
    take(CheckTimeout(inputs.timeoutSeconds), request.timeout);
    take(CheckRegion(inputs.region), request.region);
    take(CheckPace(inputs.pace, inputs.hosts), request.pace);
    // The Check arguments run even after an earlier failure, so this guard alone keeps the cookie
    // file unread when a field before it has failed.
    if (!problem)
        take(CheckCookieFile(inputs.cookieFile, inputs.hosts), request.cookies);
    if (problem)
        return *problem;
    return request;
}

}  // namespace jdrank::workflow
