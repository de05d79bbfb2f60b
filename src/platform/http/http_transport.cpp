#include "platform/http/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/http/curl_share.h"
#include "platform/http/redirect_policy.h"
#include "platform/text/ascii_text.h"

namespace jdrank::platform {

namespace {

constexpr long kConnectTimeoutSeconds = 60;

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

bool Append(Slist& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr)
        return false;
    list.release();
    list.reset(grown);
    return true;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
    for (const auto& line : lines) {
        if (line.size() > name.size() && line[name.size()] == ':' &&
            ascii::StartsWithNoCase(line, name)) {
            return true;
        }
    }
    return false;
}

// The caller's lines for libcurl. "Name:" would tell libcurl to drop its own header of that
// name, so an empty value is written "Name;", which libcurl sends as "Name:". Headers that
// libcurl would add by itself are switched off with "Name:" unless the caller sends them.
std::optional<Slist> HeaderList(const HttpRequest& request) {
    Slist list;
    for (const auto& line : request.headerLines) {
        if (line.empty())
            continue;
        const auto colon = line.find(':');
        const bool emptyValue = colon != std::string::npos &&
                                line.find_first_not_of(" \t", colon + 1) == std::string::npos;
        if (!Append(list, emptyValue ? line.substr(0, colon) + ";" : line))
            return std::nullopt;
    }
    std::vector<std::string_view> suppressed{"Accept"};
    if (request.post)
        suppressed.insert(suppressed.end(), {"Expect", "Content-Type"});
    for (const auto name : suppressed) {
        if (!HasHeader(request.headerLines, name) && !Append(list, std::string(name) + ":")) {
            return std::nullopt;
        }
    }
    return list;
}

using Clock = std::chrono::steady_clock;

// One request and its response, without following a redirect.
struct Transfer {
    std::string url;
    bool post = false;
    Clock::time_point deadline;
    std::string body;
    std::string headerBlock;
    std::size_t maxBody = kDefaultMaxBodyBytes;
    Clock::duration stallTimeout;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastUploaded = 0;
    const std::atomic<bool>* cancel = nullptr;
    bool stalled = false;
    bool tooLarge = false;
    bool cancelled = false;

    // Whether the caller's stop flag is set; remembers it for the outcome.
    bool StopAsked() {
        cancelled = cancelled || (cancel != nullptr && cancel->load());
        return cancelled;
    }
};

// Ends a transfer that has moved no byte for the stall time-out, or whose caller asked it to
// stop.
int OnProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto& t = *static_cast<Transfer*>(transfer);
    if (t.StopAsked())
        return 1;
    const auto now = Clock::now();
    if (uploaded != t.lastUploaded) {
        t.lastUploaded = uploaded;
        t.lastActivity = now;
    }
    t.stalled = now - t.lastActivity > t.stallTimeout;
    return t.stalled ? 1 : 0;
}

// Keeps the header lines of the latest response only: a redirect or an interim response
// starts again with its status line.
size_t OnHeader(char* data, size_t size, size_t count, void* transfer) {
    auto& t = *static_cast<Transfer*>(transfer);
    t.lastActivity = Clock::now();
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        t.headerBlock.clear();
        t.body.clear();
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    t.headerBlock.append(line).append("\r\n");
    return size * count;
}

// Ends the transfer (a short count is a write error) as soon as the body would pass its limit,
// so that an endless body never takes more memory than the limit.
size_t OnBody(char* data, size_t size, size_t count, void* transfer) {
    auto& t = *static_cast<Transfer*>(transfer);
    t.lastActivity = Clock::now();
    const std::size_t bytes = size * count;
    if (bytes > t.maxBody - t.body.size()) {
        t.tooLarge = true;
        return 0;
    }
    if (t.body.size() + bytes > t.body.capacity()) {  // grow by doubling, never past the limit
        t.body.reserve(std::min(std::max(t.body.size() + bytes, 2 * t.body.capacity()), t.maxBody));
    }
    t.body.append(data, bytes);
    return bytes;
}

std::string ProxyUrl(const std::optional<std::string>& proxy) {
    if (!proxy || proxy->empty())
        return {};  // an empty proxy text also means "direct"
    return proxy->find("://") == std::string::npos ? "http://" + *proxy : *proxy;
}

long RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<long>(std::max<long long>(left.count(), 1));
}

bool Configure(CURL* curl, const HttpRequest& request, const curl_slist* headers,
               const std::string& proxy, Transfer& transfer) {
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(curl, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, transfer.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    set(CURLOPT_TIMEOUT_MS, RemainingMs(transfer.deadline));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBody));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, OnProgress);
    set(CURLOPT_XFERINFODATA, &transfer);
    set(CURLOPT_FOLLOWLOCATION, 0L);  // redirects are followed one by one below
    set(CURLOPT_PROXY, proxy.c_str());
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_USERAGENT, request.agent.c_str());
    set(CURLOPT_HTTPHEADER, headers);
    set(CURLOPT_HEADERFUNCTION, OnHeader);
    set(CURLOPT_HEADERDATA, &transfer);
    set(CURLOPT_WRITEFUNCTION, OnBody);
    set(CURLOPT_WRITEDATA, &transfer);
    if (transfer.post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(CURLOPT_POSTFIELDS, request.body.empty() ? "" : request.body.data());
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    return ok;
}

// Nothing of a finished call may linger in the reused handle: no pointer to its data.
void Detach(CURL* curl) {
    static const char kNoBody[] = "";
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kNoBody);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
}

TransportError Classify(CURLcode code, const Transfer& t) {
    switch (code) {
        case CURLE_OK:
            return TransportError::None;
        case CURLE_COULDNT_CONNECT:
            return TransportError::Refused;
        case CURLE_OPERATION_TIMEDOUT:
            return TransportError::Timeout;
        case CURLE_ABORTED_BY_CALLBACK:
            if (t.cancelled)
                return TransportError::Cancelled;
            return t.stalled ? TransportError::Timeout : TransportError::Other;
        case CURLE_FILESIZE_EXCEEDED:
            return TransportError::TooLarge;
        case CURLE_WRITE_ERROR:
            return t.tooLarge ? TransportError::TooLarge : TransportError::Other;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return TransportError::Reset;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return TransportError::Resolve;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return TransportError::Tls;
        default:
            return TransportError::Other;
    }
}

// Runs the configured transfer on this thread's multi handle. The wait for the network wakes
// at least every kCancelPoll, so that a stop flag ends the transfer promptly even while no
// byte moves (libcurl's own progress calls come only about once a second then).
CURLcode Run(CURL* curl, Transfer& transfer) {
    CURLM* multi = ThreadMulti();
    if (transfer.StopAsked())
        return CURLE_ABORTED_BY_CALLBACK;
    if (multi == nullptr || curl_multi_add_handle(multi, curl) != CURLM_OK)
        return curl_easy_perform(curl);
    std::optional<CURLcode> result;
    while (!result) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                result = message->data.result;
        }
        if (result)
            break;
        if (running == 0) {
            result = CURLE_FAILED_INIT;  // ended without a word: never expected
        } else if (transfer.StopAsked()) {
            result = CURLE_ABORTED_BY_CALLBACK;
        } else {
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(kCancelPoll.count()), nullptr);
        }
    }
    curl_multi_remove_handle(multi, curl);  // closes the connection of an unfinished transfer
    return *result;
}

// Performs one exchange; `redirect` receives the absolute target of a 3xx with a Location.
HttpResponse PerformOnce(CURL* curl, const HttpRequest& request, const curl_slist* headers,
                         const std::string& proxy, Transfer& transfer, std::string& redirect) {
    HttpResponse response;
    response.finalUrl = transfer.url;
    if (!Configure(curl, request, headers, proxy, transfer))
        return response;
    response.error = Classify(Run(curl, transfer), transfer);
    if (!response.ok())
        return response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    const char* target = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target != nullptr)
        redirect = target;
    response.body = std::move(transfer.body);
    response.headerBlock = std::move(transfer.headerBlock);
    return response;
}

// Whether the redirect from `from` to `to` is followed; sets the reason when it is refused.
bool MayFollow(const std::string& from, const std::string& to, const HttpRequest& request,
               HttpResponse& response) {
    switch (DecideRedirect(from, to, request.stopRedirectHosts)) {
        case RedirectStep::Follow:
            return true;
        case RedirectStep::Downgrade:
            response.error = TransportError::Downgrade;
            return false;
        case RedirectStep::Stop:
            break;
    }
    return false;
}

// After 301, 302 and 303 a POST becomes a GET, as browsers do.
bool KeepsPost(long status) {
    return status != 301 && status != 302 && status != 303;
}

}  // namespace

HttpResponse PerformHttp(const HttpRequest& request) {
    HttpResponse response;
    CURL* curl = ThreadHandle(request.useCookieStore);
    auto headers = HeaderList(request);
    if (curl == nullptr || !headers)
        return response;
    const auto proxy = ProxyUrl(request.proxy);
    const auto limit = request.timeout;
    Transfer next;
    next.url = request.url;
    next.post = request.post;
    next.deadline = Clock::now() + limit;
    next.maxBody = request.maxBodyBytes;
    next.stallTimeout = limit;
    next.cancel = request.cancel;
    for (int redirects = 0;; ++redirects) {
        Transfer transfer = next;
        transfer.lastActivity = Clock::now();
        std::string target;
        response = PerformOnce(curl, request, headers->get(), proxy, transfer, target);
        if (!response.ok() || target.empty())
            break;
        response.location = target;
        if (!request.followRedirects || !MayFollow(transfer.url, target, request, response))
            break;
        if (redirects == kMaxRedirects) {
            response.error = TransportError::TooManyRedirects;
            break;
        }
        next.url = target;
        next.post = next.post && KeepsPost(response.status);
    }
    if (!response.ok())
        response.body.clear();
    Detach(curl);
    return response;
}

void ClearCookieStore() {
    CURL* curl = ThreadHandle(true);
    if (curl != nullptr)
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
}

}  // namespace jdrank::platform
