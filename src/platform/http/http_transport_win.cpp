// The transport of the Windows build, over WinHTTP (synchronous calls): the same outcomes,
// time-outs, redirect rules, body limit, cookie store and certificate checks as the libcurl one.
#include <windows.h>
#include <winsock2.h>

#include <shlwapi.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/http/http_transport.h"
#include "platform/http/redirect_policy.h"
#include "platform/text/ascii_text.h"
#include "platform/text/wide_text.h"
#include "platform/threading/detached_thread.h"

namespace jdrank::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kConnectTimeout = std::chrono::seconds(60);
constexpr std::size_t kReadChunk = 64 * 1024;

struct HandleCloser {
    void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;
using Session = std::shared_ptr<void>;

// A session keeps its cookies and idle connections. Calls that use the store share one; a
// cleared store is a new session (calls still running finish on the old one). Calls without
// the store share another whose requests have cookies switched off.
struct Sessions {
    std::mutex mutex;
    Session withStore;
    Session withoutStore;
};

Session OpenSession() {
    HINTERNET session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    if (session == nullptr)
        return nullptr;
    return Session(session, HandleCloser());
}

Sessions& AllSessions() {
    static auto* const sessions = new Sessions;  // never released: threads may outlive exit
    return *sessions;
}

Session SessionFor(bool withStore) {
    auto& sessions = AllSessions();
    std::lock_guard lock(sessions.mutex);
    auto& session = withStore ? sessions.withStore : sessions.withoutStore;
    if (!session)
        session = OpenSession();
    return session;
}

// Header text for WinHTTP, byte for byte: each byte becomes the UTF-16 unit of the same value,
// which WinHTTP sends as that byte.
std::wstring WideBytes(std::string_view bytes) {
    std::wstring wide;
    wide.reserve(bytes.size());
    for (const char c : bytes)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() > name.size() && line[name.size()] == ':' &&
               ascii::StartsWithNoCase(line, name);
    });
}

// Host first, as the address names it; then the agent line (unless a caller's line names the
// agent), then the caller's lines in order.
std::wstring HeaderText(const HttpRequest& request, const std::string& host) {
    std::string text = "Host: " + host + "\r\n";
    if (!request.agent.empty() && !HasHeader(request.headerLines, "User-Agent"))
        text += "User-Agent: " + request.agent + "\r\n";
    for (const auto& line : request.headerLines) {
        if (!line.empty())
            text += line + "\r\n";
    }
    return WideBytes(text);
}

// One request and its response, without following a redirect.
struct Transfer {
    std::string url;
    bool post = false;
    Clock::time_point deadline;
    Clock::duration stallTimeout;
    std::size_t maxBody = kDefaultMaxBodyBytes;
    const std::atomic<bool>* cancel = nullptr;

    bool StopAsked() const { return cancel != nullptr && cancel->load(); }
};

DWORD TimeoutMs(Clock::duration limit, const Transfer& t) {
    const auto left = std::min(limit, t.deadline - Clock::now());
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<DWORD>(std::clamp<long long>(ms, 1, 0x7FFFFFFF));
}

// Every wait of the exchange ends at the stall time-out or the deadline, the wait for the
// response head (a time-out of its own in WinHTTP) included.
bool SetTimeouts(HINTERNET request, const Transfer& t) {
    const auto connect = std::min<Clock::duration>(kConnectTimeout, t.stallTimeout);
    DWORD responseHead = TimeoutMs(t.stallTimeout, t);
    return WinHttpSetTimeouts(request, static_cast<int>(TimeoutMs(t.stallTimeout, t)),
                              static_cast<int>(TimeoutMs(connect, t)),
                              static_cast<int>(TimeoutMs(t.stallTimeout, t)),
                              static_cast<int>(TimeoutMs(t.stallTimeout, t))) &&
           WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseHead,
                            sizeof responseHead);
}

TransportError Classify(DWORD error, const Transfer& t) {
    if (Clock::now() >= t.deadline)
        return TransportError::Timeout;
    switch (error) {
        // Besides its own codes WinHTTP may pass on the socket's (Wine does).
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case WSAECONNREFUSED:
            return TransportError::Refused;
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT:
            return TransportError::Timeout;
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        case WSAECONNRESET:
        case WSAECONNABORTED:
        case ERROR_NETNAME_DELETED:
        case ERROR_CONNECTION_ABORTED:
            return TransportError::Reset;
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case WSAHOST_NOT_FOUND:
            return TransportError::Resolve;
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
            return TransportError::Tls;
        default:
            return TransportError::Other;
    }
}

// The parts of an absolute http or https address.
struct UrlParts {
    bool secure = false;
    std::wstring host;     // without the brackets of an IPv6 address
    std::string hostLine;  // the Host header's value: host (an IPv6 one in brackets) and port,
                           // unless it is the scheme's own
    INTERNET_PORT port = 0;
    std::wstring pathAndQuery;
};

std::optional<UrlParts> SplitUrl(const std::string& url) {
    const auto wide = WideFromUtf8(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength =
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) ||
        parts.dwHostNameLength == 0 ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        return std::nullopt;
    }
    UrlParts result;
    result.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    result.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    result.port = parts.nPort;
    if (result.host.size() > 2 && result.host.front() == L'[' && result.host.back() == L']')
        result.host = result.host.substr(1, result.host.size() - 2);
    const bool ipv6 = result.host.find(L':') != std::wstring::npos;
    result.hostLine = ipv6 ? "[" + Utf8FromWide(result.host) + "]" : Utf8FromWide(result.host);
    if (result.port != (result.secure ? 443 : 80))
        result.hostLine += ":" + std::to_string(result.port);
    result.pathAndQuery.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    result.pathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (result.pathAndQuery.empty() || result.pathAndQuery[0] != L'/')
        result.pathAndQuery.insert(0, L"/");
    return result;
}

std::wstring QueryHeaders(HINTERNET request, DWORD what) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    text.resize(size / sizeof(wchar_t));
    return text;
}

// The response's header text as bytes: each UTF-16 unit below 256 is the byte WinHTTP read.
std::string HeaderBytes(std::wstring_view wide) {
    std::string bytes;
    bytes.reserve(wide.size());
    for (const wchar_t c : wide) {
        if (c < 0x100)
            bytes += static_cast<char>(c);
        else
            bytes += Utf8FromWide(std::wstring_view(&c, 1));
    }
    return bytes;
}

// `location` made absolute against the address it came from.
std::string AbsoluteLocation(const std::string& base, const std::string& location) {
    const auto wideBase = WideFromUtf8(base);
    const auto wideLocation = WideFromUtf8(location);
    std::wstring combined(4096, L'\0');
    DWORD size = static_cast<DWORD>(combined.size());
    if (FAILED(UrlCombineW(wideBase.c_str(), wideLocation.c_str(), combined.data(), &size,
                           URL_DONT_SIMPLIFY)))
        return location;
    combined.resize(size);
    return Utf8FromWide(combined);
}

// Reads the body into `response`; false with the outcome set when the transfer ends early.
bool ReadBody(HINTERNET request, const Transfer& t, std::optional<std::uint64_t> length,
              HttpResponse& response) {
    std::string& body = response.body;
    if (length && *length > t.maxBody) {
        response.error = TransportError::TooLarge;
        return false;
    }
    char chunk[kReadChunk];
    for (;;) {
        const DWORD receive = TimeoutMs(t.stallTimeout, t);
        WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, const_cast<DWORD*>(&receive),
                         sizeof receive);
        // Asking what has arrived first keeps each read from waiting for a full chunk (Wine's
        // WinHTTP would), so the deadline is checked while a body trickles in.
        DWORD available = 0;
        DWORD read = 0;
        if (!WinHttpQueryDataAvailable(request, &available) ||
            !WinHttpReadData(request, chunk, std::clamp<DWORD>(available, 1, sizeof chunk),
                             &read)) {
            response.error = Classify(GetLastError(), t);
            return false;
        }
        if (read == 0)
            break;
        if (read > t.maxBody - body.size()) {
            response.error = TransportError::TooLarge;
            return false;
        }
        body.append(chunk, read);
        if (t.StopAsked()) {
            response.error = TransportError::Cancelled;
            return false;
        }
        if (Clock::now() >= t.deadline) {
            response.error = TransportError::Timeout;
            return false;
        }
    }
    if (length && body.size() < *length) {
        response.error = TransportError::Reset;
        return false;
    }
    return true;
}

std::optional<std::uint64_t> ContentLength(HINTERNET request) {
    const auto text = QueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return value;
}

// Performs one exchange; `redirect` receives the absolute target of a 3xx with a Location.
HttpResponse PerformOnce(HINTERNET session, const HttpRequest& request, const Transfer& t,
                         std::string& redirect) {
    HttpResponse response;
    response.finalUrl = t.url;
    const auto url = SplitUrl(t.url);
    if (!url)
        return response;
    Handle connection(WinHttpConnect(session, url->host.c_str(), url->port, 0));
    if (!connection)
        return response;
    Handle handle(WinHttpOpenRequest(
        connection.get(), t.post ? L"POST" : L"GET", url->pathAndQuery.c_str(), nullptr,
        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, url->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!handle)
        return response;
    HINTERNET req = handle.get();
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    bool ok = WinHttpSetOption(req, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never) &&
              SetTimeouts(req, t);
    if (!request.useCookieStore) {
        DWORD noCookies = WINHTTP_DISABLE_COOKIES;
        ok = ok &&
             WinHttpSetOption(req, WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies);
    }
    std::wstring proxyName;
    if (request.proxy && !request.proxy->empty()) {
        proxyName = WideFromUtf8(*request.proxy);
        WINHTTP_PROXY_INFO proxy{WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyName.data(), nullptr};
        ok = ok && WinHttpSetOption(req, WINHTTP_OPTION_PROXY, &proxy, sizeof proxy);
    }
    const auto headers = HeaderText(request, url->hostLine);
    ok = ok && WinHttpAddRequestHeaders(req, headers.c_str(), static_cast<DWORD>(headers.size()),
                                        WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
    if (!ok)
        return response;
    const auto body = t.post ? request.body : std::string_view();
    const auto bodySize = static_cast<DWORD>(body.size());
    if (!WinHttpSendRequest(req, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()),
                            bodySize, bodySize, 0) ||
        !WinHttpReceiveResponse(req, nullptr)) {
        response.error = t.StopAsked() ? TransportError::Cancelled : Classify(GetLastError(), t);
        return response;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(req, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    response.status = static_cast<long>(status);
    response.headerBlock = HeaderBytes(QueryHeaders(req, WINHTTP_QUERY_RAW_HEADERS_CRLF));
    const bool noBody = status == 204 || status == 304;
    if (!ReadBody(req, t, noBody ? std::nullopt : ContentLength(req), response))
        return response;
    response.error = TransportError::None;
    if (status >= 300 && status < 400) {
        const auto location = HeaderBytes(QueryHeaders(req, WINHTTP_QUERY_LOCATION));
        if (!location.empty())
            redirect = AbsoluteLocation(t.url, location);
    }
    return response;
}

// The whole exchange on this thread, redirects included.
HttpResponse Perform(const HttpRequest& request) {
    const Session session = SessionFor(request.useCookieStore);
    if (!session)
        return {};
    const auto limit = request.timeout;
    Transfer next;
    next.deadline = Clock::now() + limit;
    next.stallTimeout = limit;
    next.maxBody = request.maxBodyBytes;
    next.cancel = request.cancel;
    return FollowRedirects(request, [&](const std::string& url, bool post, std::string& redirect) {
        Transfer transfer = next;
        transfer.url = url;
        transfer.post = post;
        return PerformOnce(session.get(), request, transfer, redirect);
    });
}

// A request that runs on a thread of its own while the caller watches the caller's stop flag.
// A synchronous WinHTTP call cannot be cut short safely from another thread (closing its
// handle there races with the calls still using it), so a stopped caller leaves at once and the
// thread ends by itself: at its next step, which its own stop flag ends, or at the request's
// time-outs. The thread holds everything it uses.
struct BackgroundCall {
    std::string body;  // the POST body
    HttpRequest request;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<HttpResponse> response;  // guarded by mutex
};

// The background thread's body; holds the call until the response is stored.
void* RunBackgroundCall(void* parameter) {
    const std::unique_ptr<std::shared_ptr<BackgroundCall>> held(
        static_cast<std::shared_ptr<BackgroundCall>*>(parameter));
    BackgroundCall& call = **held;
    auto response = Perform(call.request);
    std::lock_guard lock(call.mutex);
    call.response = std::move(response);
    call.finished.notify_all();
    return nullptr;
}

HttpResponse PerformStoppable(const HttpRequest& request) {
    auto call = std::make_shared<BackgroundCall>();
    call->body = std::string(request.body);
    call->request = request;
    call->request.body = call->body;
    call->request.cancel = &call->stop;
    auto held = std::make_unique<std::shared_ptr<BackgroundCall>>(call);
    if (!StartDetachedThread(&RunBackgroundCall, held.get()))
        return Perform(request);  // no thread to spare: the request runs here
    held.release();               // the thread owns it now
    std::unique_lock lock(call->mutex);
    while (
        !call->finished.wait_for(lock, kCancelPoll, [&] { return call->response.has_value(); })) {
        if (request.cancel->load()) {
            call->stop = true;
            return Stopped(request.url);
        }
    }
    return std::move(*call->response);
}

}  // namespace

HttpResponse PerformHttp(const HttpRequest& request) {
    if (request.cancel == nullptr)
        return Perform(request);
    if (request.cancel->load())
        return Stopped(request.url);
    return PerformStoppable(request);
}

void ClearCookieStore() {
    auto& sessions = AllSessions();
    std::lock_guard lock(sessions.mutex);
    sessions.withStore = OpenSession();
}

}  // namespace jdrank::platform
