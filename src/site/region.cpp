/*
 * Checks and converts the site's delivery-region numbers, pulls the area a list request carries
 * out of its query or its form body, and makes the cookie that sets a region. AreaOfListRequest
 * decodes form parameters with the local helpers. RegionOfArea turns an underscore area into a
 * hyphen region, which IsRegion checks. RegionCookie picks the cookie's domain by whether the
 * search host is loopback.
 */
#include "site/region.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "site/site_session.h"
#include "web/site_address.h"
#include "web/url_helpers.h"

namespace jdrank::site {

namespace {

constexpr std::size_t kMaxDigits = 6;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One number of a region: "0", or one to six digits without a leading 0.
bool IsRegionNumber(std::string_view part) {
    if (part.empty() || part.size() > kMaxDigits || !std::all_of(part.begin(), part.end(), IsDigit))
        return false;
    // Leading zeros are refused, so each number has one spelling: "07" fails while "0" and "70"
    // pass. With kMaxDigits, "1234567" fails.
    return part == "0" || part.front() != '0';
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A form-encoded value decoded: "+" is a space, "%XY" the byte XY.
std::string FormDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is kept as it is: "%4" stays "%4", and "%41"
        // becomes "A".
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // Example: "%E4" gives 14*16+4 = 228 as one raw byte, so a UTF-8 sequence comes back
            // as its bytes in order.
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The value of parameter `name` in a form-encoded text ("a=1&b=2"); nullopt when absent.
std::optional<std::string> FormParameter(std::string_view form, std::string_view name) {
    while (!form.empty()) {
        const auto end = form.find('&');
        const std::string_view pair = form.substr(0, end);
        // The name is decoded before it is compared, so "a%72ea=1" matches "area". The first
        // matching pair wins, and a name with no "=" gives an empty value.
        const auto equals = pair.find('=');
        if (FormDecode(pair.substr(0, equals)) == name)
            return equals == std::string_view::npos ? std::string()
                                                    : FormDecode(pair.substr(equals + 1));
        if (end == std::string_view::npos)
            break;
        form.remove_prefix(end + 1);
    }
    return std::nullopt;
}

// The area a form-encoded text names: its "area" parameter, or its "body" JSON's "area".
std::optional<std::string> AreaOfForm(std::string_view form) {
    // An empty "area" parameter does not end the search; the "body" JSON is tried next.
    if (auto area = FormParameter(form, "area"); area && !area->empty())
        return area;
    const auto body = FormParameter(form, "body");
    if (!body)
        return std::nullopt;
    const auto json = nlohmann::json::parse(*body, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto area = json.find("area");
    if (area == json.end() || !area->is_string() || area->get<std::string>().empty())
        return std::nullopt;
    return area->get<std::string>();
}

}  // namespace

bool IsRegion(std::string_view text) {
    std::array<std::string_view, 4> parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto dash = text.find('-');
        // Only the fourth part may lack a dash after it. "1-2-3" fails at the third part, and
        // "1-2-3-4-5" fails because the fourth part still has a dash.
        if ((dash == std::string_view::npos) != (i + 1 == parts.size()))
            return false;
        parts[i] = text.substr(0, dash);
        text.remove_prefix(dash == std::string_view::npos ? text.size() : dash + 1);
    }
    // The province must not be 0: "1-72-2799-0" passes and "0-72-2799-0" fails.
    return std::all_of(parts.begin(), parts.end(), IsRegionNumber) && parts[0] != "0";
}

std::optional<std::string> RegionOfArea(std::string_view area) {
    std::string region(area);
    // Underscores become hyphens before the check, so an area already written with hyphens passes
    // too.
    std::replace(region.begin(), region.end(), '_', '-');
    if (!IsRegion(region))
        return std::nullopt;
    return region;
}

std::optional<std::string> AreaOfListRequest(std::string_view url, std::string_view postData) {
    const auto query = url.find('?');
    if (query != std::string_view::npos) {
        std::string_view form = url.substr(query + 1);
        // The fragment is cut off so it does not become part of the last parameter's value. An
        // area in the query wins over one in the post body.
        form = form.substr(0, form.find('#'));
        if (auto area = AreaOfForm(form))
            return area;
    }
    return AreaOfForm(postData);
}

Cookie RegionCookie(const SiteHosts& hosts, const std::string& region) {
    Cookie cookie{.name = std::string(kRegionCookie), .value = region};
    // On loopback the domain is the host name taken from the search host's address. Otherwise it
    // is the site's domain with hostOnly false, so the cookie also reaches the sub-domains.
    if (IsLoopbackSetting(hosts.searchHost)) {
        cookie.domain = UrlHost(SiteAddress(hosts.searchHost, "/"));
    } else {
        cookie.domain = std::string(kSiteDomain);
        cookie.hostOnly = false;
    }
    return cookie;
}

}  // namespace jdrank::site
