/*
 * Checks, masks and sends webhook addresses. Split breaks an address into scheme, host and flags,
 * and MaskedUrl, WebhookHostName and WebhookAddressProblem each read those parts.
 * WebhookClient::Post refuses any address that WebhookAddressProblem rejects before sending
 * anything. It then POSTs through its injected `perform`, retrying with pauses that end early once
 * the shared `stop` flag is set. Failures reach the caller as short words from Problem, without
 * the address.
 */
#include "history/alert_webhook.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace jdrank::history {

namespace {

struct UrlParts {
    std::string scheme;  // lower case
    std::string host;    // with the port, without user and password
    bool more = false;   // a path or query follows
    // An '@' follows the host: the text taken as the host may be the start of a user name and
    // password that hold a '/', '?' or '#' themselves.
    bool atAfterHost = false;
};

std::optional<UrlParts> Split(const std::string& url) {
    // A missing "://" or one at the very start (no scheme) means no address.
    const auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    UrlParts parts;
    parts.scheme = url.substr(0, colon);
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t start = colon + 3;
    // The authority runs to the first '/', '?' or '#' after the scheme, or to the end.
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    std::string authority = url.substr(start, end - start);
    // Anything up to the last '@' in the authority is user name and password, and is dropped.
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    parts.host = authority;
    parts.more = end < url.size() && url.substr(end) != "/";
    parts.atAfterHost = url.find('@', end) != std::string::npos;
    return parts;
}

// The host name without the port and brackets, in lower case.
std::string HostName(const std::string& host) {
    std::string name = host;
    // Bracketed IPv6 keeps the text between the brackets, so "[::1]:8080" gives "::1"; otherwise
    // the last ':' starts the port, so "Example.com:443" gives "example.com".
    if (name.starts_with('[')) {
        name = name.substr(1, name.find(']') - 1);
    } else if (const auto colon = name.rfind(':'); colon != std::string::npos) {
        name.erase(colon);
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool IsLoopback(const std::string& host) {
    const std::string name = HostName(host);
    return name == "localhost" || name == "::1" || name.starts_with("127.");
}

std::string Problem(const platform::HttpResponse& response) {
    using platform::TransportError;
    switch (response.error) {
        case TransportError::None:
            // None means the transport worked and only the status was not 2xx, e.g. "HTTP 404".
            return "HTTP " + std::to_string(response.status);
        case TransportError::Refused:
            return "连接被拒绝";
        case TransportError::Timeout:
            return "超时";
        case TransportError::Reset:
            return "连接被重置";
        case TransportError::Tls:
            return "安全连接失败";
        case TransportError::Resolve:
            return "找不到服务器";
        case TransportError::Cancelled:
            return "已停止";
        default:
            return "传送失败";
    }
}

bool Stopped(const std::atomic<bool>* stop) {
    return stop && stop->load();
}

// Sleeps `wait`, ending early once `stop` is set.
void PauseUnlessStopped(std::chrono::milliseconds wait, const std::atomic<bool>* stop) {
    const auto until = std::chrono::steady_clock::now() + wait;
    // Polls every 20 ms, so a stop is noticed within about that, and the pause may run up to 20 ms
    // past `wait`.
    while (!Stopped(stop) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

std::string MaskedUrl(const std::string& url) {
    const auto parts = Split(url);
    if (!parts)
        return "(不是网址)";
    if (parts->atAfterHost)  // no part of a user name or password is ever shown
        return parts->scheme + "://…";
    return parts->scheme + "://" + parts->host + (parts->more ? "/…" : "");
}

std::string WebhookHostName(const std::string& url) {
    const auto parts = Split(url);
    return parts ? HostName(parts->host) : std::string();
}

std::string WebhookAddressProblem(const std::string& url) {
    const auto parts = Split(url);
    if (!parts || parts->host.empty())
        return "提醒地址不是 http(s) 网址";
    if (parts->scheme == "https")
        return "";
    if (parts->scheme == "http" && IsLoopback(parts->host))
        return "";
    if (parts->scheme == "http")
        return "提醒地址必须使用 https (http 只能发往本机)";
    return "提醒地址不是 http(s) 网址";
}

WebhookOutcome WebhookClient::Post(const std::string& url, const std::string& json) const {
    WebhookOutcome outcome;
    // A refused address returns with attempts 0 and delivered false, nothing sent.
    if (auto problem = WebhookAddressProblem(url); !problem.empty()) {
        outcome.problem = std::move(problem);
        return outcome;
    }
    platform::HttpRequest request{.url = url,
                                  .post = true,
                                  .body = json,
                                  .agent = "jdrank",
                                  .headerLines = {"Content-Type: application/json; charset=utf-8"},
                                  .useCookieStore = false,
                                  .followRedirects = false,
                                  .proxy = std::nullopt,
                                  .timeout = timeout,
                                  .maxBodyBytes = 64 * 1024,
                                  .stopRedirectHosts = {},
                                  .cancel = stop};
    for (int attempt = 1; attempt <= kWebhookAttempts; ++attempt) {
        if (attempt > 1) {
            // With kWebhookAttempts 3 the waits are 1000 ms before the second attempt and 2000 ms
            // before the third.
            const std::chrono::milliseconds wait(1000 * (attempt - 1));
            pause ? pause(wait) : PauseUnlessStopped(wait, stop);
        }
        // Checked after the pause, so a stop during it prevents the next request; the first
        // attempt is not held back here, only by `cancel` inside the request.
        if (attempt > 1 && Stopped(stop))
            break;
        outcome.attempts = attempt;
        const platform::HttpResponse response = perform(request);
        if (response.ok() && response.status >= 200 && response.status < 300) {
            outcome.delivered = true;
            // An earlier attempt's failure is cleared, so a delivered outcome carries no problem.
            outcome.problem.clear();
            return outcome;
        }
        // Overwritten on each failure, so the outcome keeps the last one, and attempts already
        // holds the number made.
        outcome.problem = Problem(response);
    }
    return outcome;
}

}  // namespace jdrank::history
