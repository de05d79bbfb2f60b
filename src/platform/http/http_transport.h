#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jdrank::platform {

// One HTTP/1.1 exchange as the caller spells it. Apart from Host (and Content-Length for a
// POST) the server receives exactly `agent` and `headerLines`, in that order; a header line
// named User-Agent replaces the agent line.
struct HttpRequest {
    std::string url;  // "http://" or "https://", host, port, path
    bool post = false;
    std::string_view body;  // the POST body; must outlive the call
    std::string agent;
    std::vector<std::string> headerLines;
    bool useCookieStore = true;        // send and keep cookies in the process-wide store
    bool followRedirects = true;       // http -> https included
    std::optional<std::string> proxy;  // "host:port"; none: a direct connection
};

struct HttpResponse {
    bool ok = false;  // false: no complete response (connect, TLS, time-out, read error)
    long status = 0;
    std::string body;
    // The final response's status line and header lines, each ending in "\r\n", then "\r\n".
    std::string headerBlock;
};

// Performs the request; never throws. Safe to call from any number of threads at once.
HttpResponse PerformHttp(const HttpRequest& request);

// A transfer that receives no byte for this long is abandoned (60 s unless changed).
void SetStallTimeout(std::chrono::seconds timeout);
std::chrono::seconds StallTimeout();

// Forgets every cookie of the process-wide store.
void ClearCookieStore();

}  // namespace jdrank::platform
