/*
 * Maps the pointer-argument request form onto WebOptions, calls Fetch, and copies its results back
 * into whichever pointers were given. The stall time-out is a single process-wide atomic value,
 * read at each call.
 */
#include "web/web_request.h"

#include <atomic>

#include "web/fetch.h"

namespace jdrank {

std::string WebRequest(const std::string& url, int method, const std::string& postText,
                       std::string* cookies, std::string* receivedCookies,
                       std::string* extraHeaders, std::string* responseHeaders, bool noRedirect,
                       std::string* postBytes, const std::string* proxy) {
    WebOptions options;
    // Any method other than 1 is GET, and a GET is given no body here.
    options.method = method == 1 ? HttpMethod::Post : HttpMethod::Get;
    if (cookies != nullptr)
        options.cookies = *cookies;
    if (extraHeaders != nullptr)
        options.extraHeaders = *extraHeaders;
    options.noRedirect = noRedirect;
    if (proxy != nullptr)
        options.proxy = *proxy;
    if (options.method == HttpMethod::Post) {
        // A non-empty postBytes wins over postText; writing the body back fills an empty postBytes
        // with postText.
        options.postBody = postBytes != nullptr && !postBytes->empty() ? *postBytes : postText;
        if (postBytes != nullptr)
            *postBytes = options.postBody;
    }

    options.timeout = StallTimeout();
    auto response = Fetch(url, options);
    // Returning here leaves every out argument as it came in.
    if (response.finalUrl.empty())
        return {};  // no address to connect to: nothing was sent
    if (extraHeaders != nullptr)
        *extraHeaders = response.sentHeaders;
    if (cookies != nullptr)
        *cookies = *response.cookies;
    if (receivedCookies != nullptr) {
        *receivedCookies = response.receivedCookies;
        if (cookies != nullptr)  // merging takes the blanks out of the received list too
            std::erase_if(*receivedCookies, [](char c) { return c == ' ' || c == '\t'; });
    }
    if (responseHeaders != nullptr)
        *responseHeaders = response.headers;
    return std::move(response.body);
}

namespace {
// It is atomic so one thread can change the time-out while others read it; the value is stored as
// whole seconds.
std::atomic<long long> stallSeconds{30};
}

void SetStallTimeout(std::chrono::seconds timeout) {
    stallSeconds = timeout.count();
}

std::chrono::seconds StallTimeout() {
    return std::chrono::seconds(stallSeconds.load());
}

}  // namespace jdrank
