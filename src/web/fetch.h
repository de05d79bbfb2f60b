#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http_transport.h"

namespace jdrank {

enum class HttpMethod { Get = 0, Post = 1 };

// How a request ended at the transport level; None when a whole response arrived (any status).
using TransportError = platform::TransportError;
using platform::kDefaultMaxBodyBytes;
using platform::kMaxRedirects;

// Short lower-case text for a transport outcome, for reasons and logs: "refused", "timeout",
// "reset", "too-large", "tls", "resolve", "downgrade", "too-many-redirects", "stopped", "other";
// "" for None.
std::string_view TransportErrorName(TransportError error);

struct WebOptions {
    HttpMethod method = HttpMethod::Get;
    std::string postBody;  // bytes sent with a POST
    // Given (even empty): the process-wide cookie store stays out of this call, these cookies
    // ("a=1; b=2") are sent and WebResponse::cookies returns them merged with the received ones.
    std::optional<std::string> cookies;
    // Header lines separated by "\r\n"; they come first, then the defaults they leave out.
    std::string extraHeaders;
    bool noRedirect = false;
    std::optional<std::string> proxy;  // "host:port"; none: a direct connection
    // Bounds the whole request and the time without a byte moving.
    std::chrono::milliseconds timeout = platform::kDefaultTimeout;
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // Redirects toward these hosts are not followed: the 3xx comes back with its Location.
    std::vector<std::string> stopRedirectHosts;
    // A stop flag looked at while the request waits: once set, the request ends at once with
    // TransportError::Cancelled. Null: none. Must outlive the call.
    const std::atomic<bool>* cancel = nullptr;
};

struct WebResponse {
    TransportError transport = TransportError::Other;
    bool ok() const { return transport == TransportError::None; }
    long status = 0;                     // the HTTP status of the final response
    std::string finalUrl;                // the address of the final response, after redirects
    std::string headers;                 // its raw header block, Set-Cookie lines spelled so
    std::string location;                // the target of a redirect that was not followed
    std::string receivedCookies;         // name=value of its Set-Cookie lines, "; "-joined
    std::optional<std::string> cookies;  // the merged list, when WebOptions::cookies was given
    std::string body;                    // empty unless ok()
    std::string sentHeaders;             // the header block sent: the caller's lines and defaults
};

// One HTTP or HTTPS request with its outcome; never throws.
WebResponse Fetch(const std::string& url, const WebOptions& options = {});

}  // namespace jdrank
