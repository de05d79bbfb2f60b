#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "platform/http/http_transport.h"

namespace jdrank::history {

// An attempt and the two retries at most.
inline constexpr int kWebhookAttempts = 3;

// The address for messages: scheme and host (and port) only, "/…" standing for whatever path
// and query follow, so that a token in them is never shown. User names and passwords go too; when
// an '@' comes after what looks like the host, the host is not shown either ("https://…"), as it
// may be the start of a password.
std::string MaskedUrl(const std::string& url);

// The address's host name, without port, brackets, user and password, in lower case.
std::string WebhookHostName(const std::string& url);

// Why an address is not used for alerts; empty when it is. Only https, or http to a loopback
// host, so that a token in the address never crosses the network in clear text.
std::string WebhookAddressProblem(const std::string& url);

struct WebhookOutcome {
    bool delivered = false;
    int attempts = 0;
    std::string problem{};  // the last failure, without the address
};

// POSTs `json` to `url` until a 2xx answer, at most kWebhookAttempts times, pausing between
// attempts (1 s, then 2 s unless `pause` does otherwise). No redirect is followed and no cookie
// sent. Once `stop` is set (the user stopped) the attempt under way ends and no other follows.
// Never throws.
struct WebhookClient {
    std::function<platform::HttpResponse(const platform::HttpRequest&)> perform =
        platform::PerformHttp;
    std::function<void(std::chrono::milliseconds)> pause{};  // empty: sleeps, or until `stop`
    std::chrono::milliseconds timeout{10000};
    const std::atomic<bool>* stop = nullptr;

    WebhookOutcome Post(const std::string& url, const std::string& json) const;
};

}  // namespace jdrank::history
