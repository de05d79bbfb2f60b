/*
 * Reads the scheme and host of an absolute address with libcurl's URL parser, lower-cased, for the
 * redirect rules. An address curl rejects gives two empty strings; a part it cannot return stays
 * empty while the other is still filled.
 */
#include <curl/curl.h>

#include <memory>

#include "platform/http/redirect_policy.h"
#include "platform/text/ascii_text.h"

namespace jdrank::platform {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

}  // namespace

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
        // Freed on every pass, whether or not the get succeeded.
        curl_free(text);
    }
    return parts;
}

}  // namespace jdrank::platform
