/*
 * Wraps one HTTP(S) request for the platform transport. Fetch builds the sent header block from
 * the caller's lines, default headers and optional cookies, turns the URL into an explicit
 * scheme/host/port address, and passes all options to PerformHttp. It then copies the result into
 * a WebResponse. Set-Cookie header names are respelled in one casing so that ReceivedCookies can
 * read them with a plain prefix test. When the caller brought its own cookie string, the received
 * name=value pairs are merged into it.
 */
#include "web/fetch.h"

#include "platform/text/ascii_text.h"
#include "web/text_util.h"
#include "web/url_helpers.h"

namespace jdrank {

namespace {

constexpr std::string_view kDefaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr std::string_view kAgentHeader = "User-Agent:";
constexpr std::string_view kSetCookie = "Set-Cookie";
constexpr std::string_view kCrLf = "\r\n";

// The agent named in the caller's header lines, else the default one.
std::string Agent(std::string_view headers) {
    // The value runs to the next CR LF and is trimmed. For example, "User-Agent: X \r\nAccept: y"
    // gives "X".
    const auto pos = text::Find(headers, kAgentHeader, 0, true);
    if (pos == std::string_view::npos)
        return std::string(kDefaultAgent);
    auto value = headers.substr(pos + kAgentHeader.size());
    value = value.substr(0, value.find(kCrLf));
    return std::string(platform::ascii::Trim(value));
}

// The caller's lines first, then the defaults they leave out, then the cookies to send.
std::string HeaderBlock(std::string block, const std::optional<std::string>& cookies) {
    if (block.empty()) {
        block = "Accept: */*";
    } else if (block.find("Accept:") == std::string::npos) {
        block += "\r\nAccept: */*";
    }
    if (block.find("Accept-Language:") == std::string::npos) {
        block += "\r\nAccept-Language: zh-cn";
    }
    if (block.find("Content-Type:") == std::string::npos) {
        block += "\r\nContent-Type: application/x-www-form-urlencoded";
    }
    // A cookie string that was given but is empty adds no Cookie line. It still keeps the shared
    // store out of the call.
    if (cookies && !cookies->empty())
        block += "\r\nCookie: " + *cookies;
    return block;
}

std::vector<std::string> HeaderLines(std::string_view block) {
    std::vector<std::string> lines;
    // Empty pieces are dropped, so a doubled or trailing CR LF never yields an empty header line.
    for (const auto line : text::Split(block, kCrLf)) {
        if (!line.empty())
            lines.emplace_back(line);
    }
    return lines;
}

// The address libcurl connects to: scheme, host, port and path. Port 0 (no number) means the
// scheme's own port. Empty when there is no host or the port is out of range.
std::string ConnectUrl(const std::string& url) {
    const bool secure = IsSecureUrl(url);
    const auto host = UrlHost(url);
    auto port = UrlPort(url);
    if (port == 0)
        port = secure ? 443 : 80;
    // Empty signals Fetch to give up before any connection is attempted.
    if (host.empty() || port < 0 || port > 65535)
        return {};
    return (secure ? "https://" : "http://") + host + ":" + std::to_string(port) + UrlPath(url);
}

// Every "Set-Cookie", in any letter case, spelled "Set-Cookie".
std::string NormaliseSetCookie(std::string headers) {
    for (auto pos = text::Find(headers, kSetCookie, 0, true); pos != std::string::npos;
         pos = text::Find(headers, kSetCookie, pos + kSetCookie.size(), true)) {
        // The replacement has the same length as the match, so `pos` and the next search offset
        // stay valid.
        headers.replace(pos, kSetCookie.size(), kSetCookie);
    }
    return headers;
}

// The name=value part of every Set-Cookie header line, "; "-joined.
std::string ReceivedCookies(std::string_view headers) {
    std::vector<std::string_view> cookies;
    for (const auto line : text::Split(headers, kCrLf)) {
        if (!line.starts_with("Set-Cookie:"))
            continue;
        // The prefix test is case-sensitive, which is why Fetch normalises the headers first. The
        // offset skips "Set-Cookie:". For example, "Set-Cookie: a=1; Path=/" yields "a=1".
        auto value = line.substr(kSetCookie.size() + 1);
        value = platform::ascii::Trim(value.substr(0, value.find(';')));
        if (!value.empty())
            cookies.push_back(value);
    }
    return text::Join(cookies, "; ");
}

platform::HttpRequest TransportRequest(const std::string& url, const WebOptions& options,
                                       const std::string& sentHeaders) {
    platform::HttpRequest request;
    request.url = ConnectUrl(url);
    request.agent = Agent(options.extraHeaders);
    request.headerLines = HeaderLines(sentHeaders);
    // Giving cookies, even an empty string, switches the transport's own cookie store off for this
    // request.
    request.useCookieStore = !options.cookies.has_value();
    request.followRedirects = !options.noRedirect;
    request.proxy = options.proxy;
    request.timeout = options.timeout;
    request.maxBodyBytes = options.maxBodyBytes;
    request.stopRedirectHosts = options.stopRedirectHosts;
    request.cancel = options.cancel;
    request.post = options.method == HttpMethod::Post;
    // A GET never carries `postBody`, even when the caller set one.
    if (request.post)
        request.body = options.postBody;
    return request;
}

}  // namespace

std::string_view TransportErrorName(TransportError error) {
    switch (error) {
        case TransportError::None:
            return "";
        case TransportError::Refused:
            return "refused";
        case TransportError::Timeout:
            return "timeout";
        case TransportError::Reset:
            return "reset";
        case TransportError::TooLarge:
            return "too-large";
        case TransportError::Tls:
            return "tls";
        case TransportError::Resolve:
            return "resolve";
        case TransportError::Downgrade:
            return "downgrade";
        case TransportError::TooManyRedirects:
            return "too-many-redirects";
        case TransportError::Cancelled:
            return "stopped";
        case TransportError::Other:
            break;
    }
    // Other, and any value that has no case above, map to "other".
    return "other";
}

WebResponse Fetch(const std::string& url, const WebOptions& options) {
    WebResponse response;
    response.sentHeaders = HeaderBlock(options.extraHeaders, options.cookies);
    response.cookies = options.cookies;
    const auto request = TransportRequest(url, options, response.sentHeaders);
    // An unusable address returns before any I/O. The response then has transport Other and status
    // 0, but it still holds the sent headers and the caller's cookies.
    if (request.url.empty())
        return response;

    auto result = platform::PerformHttp(request);
    response.transport = result.error;
    response.status = result.status;
    response.finalUrl = std::move(result.finalUrl);
    response.location = std::move(result.location);
    response.headers = NormaliseSetCookie(std::move(result.headerBlock));
    response.receivedCookies = ReceivedCookies(response.headers);
    // Merging only happens for caller-given cookies. Otherwise `cookies` stays nullopt and only
    // `receivedCookies` reports what arrived.
    if (response.cookies) {
        auto received = response.receivedCookies;
        MergeCookies(*response.cookies, received);
    }
    response.body = std::move(result.body);
    return response;
}

}  // namespace jdrank
