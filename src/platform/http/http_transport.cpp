#include "platform/http/http_transport.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>

#include "platform/http/curl_share.h"
#include "platform/text/ascii_text.h"

namespace jdrank::platform {

namespace {

constexpr long kConnectTimeoutSeconds = 60;
constexpr long kMaxRedirects = 10;
std::atomic<long> stallTimeoutSeconds{60};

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

struct Transfer {
    std::string body;
    std::string headerBlock;
    Clock::duration stallTimeout;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastUploaded = 0;
};

// Ends a transfer that has moved no byte for the stall time-out.
int OnProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto& t = *static_cast<Transfer*>(transfer);
    const auto now = Clock::now();
    if (uploaded != t.lastUploaded) {
        t.lastUploaded = uploaded;
        t.lastActivity = now;
    }
    return now - t.lastActivity > t.stallTimeout ? 1 : 0;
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

size_t OnBody(char* data, size_t size, size_t count, void* transfer) {
    auto& t = *static_cast<Transfer*>(transfer);
    t.lastActivity = Clock::now();
    t.body.append(data, size * count);
    return size * count;
}

std::string ProxyUrl(const std::optional<std::string>& proxy) {
    if (!proxy || proxy->empty())
        return {};  // an empty proxy text also means "direct"
    return proxy->find("://") == std::string::npos ? "http://" + *proxy : *proxy;
}

bool Configure(CURL* curl, const HttpRequest& request, const curl_slist* headers,
               const std::string& proxy, Transfer& transfer) {
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(curl, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, OnProgress);
    set(CURLOPT_XFERINFODATA, &transfer);
    set(CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_PROXY, proxy.c_str());
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_USERAGENT, request.agent.c_str());
    set(CURLOPT_HTTPHEADER, headers);
    set(CURLOPT_HEADERFUNCTION, OnHeader);
    set(CURLOPT_HEADERDATA, &transfer);
    set(CURLOPT_WRITEFUNCTION, OnBody);
    set(CURLOPT_WRITEDATA, &transfer);
    if (request.post) {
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

}  // namespace

HttpResponse PerformHttp(const HttpRequest& request) {
    HttpResponse response;
    CURL* curl = ThreadHandle(request.useCookieStore);
    auto headers = HeaderList(request);
    if (curl == nullptr || !headers)
        return response;
    const auto proxy = ProxyUrl(request.proxy);
    Transfer transfer;
    transfer.stallTimeout = std::chrono::seconds(stallTimeoutSeconds.load());
    const bool configured = Configure(curl, request, headers->get(), proxy, transfer);
    const bool performed = configured && curl_easy_perform(curl) == CURLE_OK;
    if (performed) {
        response.ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(transfer.body);
        response.headerBlock = std::move(transfer.headerBlock);
    }
    Detach(curl);
    return response;
}

void SetStallTimeout(std::chrono::seconds timeout) {
    stallTimeoutSeconds = static_cast<long>(timeout.count());
}

std::chrono::seconds StallTimeout() {
    return std::chrono::seconds(stallTimeoutSeconds.load());
}

void ClearCookieStore() {
    CURL* curl = ThreadHandle(true);
    if (curl != nullptr)
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
}

}  // namespace jdrank::platform
