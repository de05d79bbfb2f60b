#include "platform/http/redirect_policy.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/text/ascii_text.h"

namespace jdrank::platform {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The scheme and host of an absolute URL, lower-case (an IPv6 host in brackets); empty parts
// when it does not parse.
std::pair<std::string, std::string> SchemeAndHost(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    std::pair<std::string, std::string> parts;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return parts;
    for (auto [part, out] :
         {std::pair{CURLUPART_SCHEME, &parts.first}, std::pair{CURLUPART_HOST, &parts.second}}) {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), part, &text, 0) == CURLUE_OK)
            *out = ascii::ToLower(text);
        curl_free(text);
    }
    return parts;
}

}  // namespace

RedirectStep DecideRedirect(const std::string& from, const std::string& to,
                            const std::vector<std::string>& stopHosts) {
    const auto target = SchemeAndHost(to);
    const auto& toHost = target.second;  // a plain name: lambdas may not capture bindings in C++20
    if (SchemeAndHost(from).first == "https" && target.first != "https")
        return RedirectStep::Downgrade;
    const bool stop = std::any_of(stopHosts.begin(), stopHosts.end(), [&](const std::string& host) {
        return ascii::EqualsNoCase(toHost, host);
    });
    return stop ? RedirectStep::Stop : RedirectStep::Follow;
}

}  // namespace jdrank::platform
