#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jdrank::platform {

// How a transfer ended, as far as the transport can tell. None: a complete response arrived
// (whatever its status).
enum class TransportError {
    None,
    Refused,           // nobody accepts connections there
    Timeout,           // the deadline passed or no byte arrived for the stall time-out
    Reset,             // the connection broke or closed before the response was complete
    TooLarge,          // the body grew past the caller's limit (the transfer was ended)
    Tls,               // handshake or certificate failure
    Resolve,           // the host (or proxy) name did not resolve
    Downgrade,         // a redirect from https to http, not followed
    TooManyRedirects,  // more than kMaxRedirects redirects
    Cancelled,         // the caller's stop flag was set: the transfer was ended
    Other,
};

inline constexpr int kMaxRedirects = 10;
inline constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{32} << 20;

// One HTTP/1.1 exchange as the caller spells it. Apart from Host (and Content-Length for a
// POST) the server receives exactly `agent` and `headerLines`, in that order; a header line
// named User-Agent replaces the agent line.
// A request's time-out unless it names one.
inline constexpr std::chrono::milliseconds kDefaultTimeout{30000};

struct HttpRequest {
    std::string url;  // "http://" or "https://", host, port, path
    bool post = false;
    std::string_view body;  // the POST body; must outlive the call
    std::string agent;
    std::vector<std::string> headerLines;
    bool useCookieStore = true;        // send and keep cookies in the process-wide store
    bool followRedirects = true;       // http -> https included, never https -> http
    std::optional<std::string> proxy;  // "host:port"; none: a direct connection
    // Bounds the whole exchange, redirects included, and the time without a byte moving.
    std::chrono::milliseconds timeout = kDefaultTimeout;
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // Redirects toward these hosts (names, any letter case) are not followed.
    std::vector<std::string> stopRedirectHosts;
    // Looked at while the request waits (every kCancelPoll at least): once true, the transfer
    // ends as Cancelled. Null: never. Must outlive the call.
    const std::atomic<bool>* cancel = nullptr;
};

// How long a waiting transfer goes at most without looking at its stop flag.
inline constexpr std::chrono::milliseconds kCancelPoll{100};

struct HttpResponse {
    TransportError error = TransportError::Other;
    bool ok() const { return error == TransportError::None; }
    long status = 0;
    std::string body;
    // The final response's status line and header lines, each ending in "\r\n", then "\r\n".
    std::string headerBlock;
    std::string finalUrl;  // the address of the last request made
    std::string location;  // the absolute target of a redirect that was not followed
};

// Performs the request; never throws. Safe to call from any number of threads at once.
HttpResponse PerformHttp(const HttpRequest& request);

// Forgets every cookie of the process-wide store.
void ClearCookieStore();

}  // namespace jdrank::platform
