#include "demosite/demo_site.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "demosite/demo_pages.h"
#include "web/text_encodings.h"

namespace jdrank::demo {

namespace {

// Enough server threads for every pool worker and the job to be answered at once.
constexpr std::size_t kServerThreads = 32;
constexpr int kListenBacklog = 128;
constexpr std::string_view kBusyPage = "<html><body>server busy, try again</body></html>";

}  // namespace

struct DemoSite::Impl {
    httplib::Server server;
    std::thread thread;
    int port = -1;
    socket_t listenSocket = INVALID_SOCKET;

    mutable std::mutex mutex;  // guards the fields below
    DemoMarkup markup;
    std::chrono::milliseconds latency{0};
    std::map<std::string, int, std::less<>> failuresLeft;
    std::map<std::string, int, std::less<>> omissionsLeft;
    std::vector<std::string> requests;

    explicit Impl(DemoMarkup m) : markup(m) {}

    enum class Fault { None, Fail, OmitMarker };

    // Logs the request and tells which fault, if any, it gets.
    Fault Arrive(const std::string& target, DemoMarkup& current, std::chrono::milliseconds& wait) {
        std::lock_guard lock(mutex);
        requests.push_back(target);
        current = markup;
        wait = latency;
        if (auto it = failuresLeft.find(target); it != failuresLeft.end() && it->second > 0) {
            --it->second;
            return Fault::Fail;
        }
        if (auto it = omissionsLeft.find(target); it != omissionsLeft.end() && it->second > 0) {
            --it->second;
            return Fault::OmitMarker;
        }
        return Fault::None;
    }

    // Answers a request with `render` unless a fault is due, after the latency.
    template <typename Render>
    void Serve(const httplib::Request& request, httplib::Response& response, Render render) {
        DemoMarkup current;
        std::chrono::milliseconds wait;
        const std::string target = request.target.empty() ? request.path : request.target;
        const Fault fault = Arrive(target, current, wait);
        if (wait.count() > 0)
            std::this_thread::sleep_for(wait);
        switch (fault) {
            case Fault::Fail:
                response.status = 503;
                return;
            case Fault::OmitMarker:
                response.set_content(std::string(kBusyPage), "text/html");
                return;
            case Fault::None:
                render(current, response);
                return;
        }
    }

    void Route() {
        server.set_socket_options([this](socket_t socket) {
            httplib::default_socket_options(socket);
            listenSocket = socket;
        });
        server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
        // One request per connection, so that stopping never waits for an idle kept-alive one.
        server.set_keep_alive_max_count(1);
        server.Get("/Search", [this](const httplib::Request& request, httplib::Response& response) {
            Serve(request, response, [&](DemoMarkup current, httplib::Response& out) {
                const std::string keyword = request.get_param_value("keyword");
                const long long half = std::atoll(request.get_param_value("page").c_str());
                out.set_content(SearchHalfPage(keyword, half, HostName(), current),
                                "text/html; charset=utf-8");
            });
        });
        server.Get(R"(/(\d+)\.html)",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       Serve(request, response, [&](DemoMarkup current, httplib::Response& out) {
                           ItemPageResponse page = ItemPage(request.matches[1].str(), current);
                           out.set_content(std::move(page.body), page.contentType.c_str());
                       });
                   });
    }

    std::string HostName() const { return "127.0.0.1:" + std::to_string(port); }
};

DemoSite::DemoSite(DemoMarkup markup) : impl_(std::make_unique<Impl>(markup)) {
    impl_->Route();
}

DemoSite::~DemoSite() {
    Stop();
}

bool DemoSite::Start() {
    if (impl_->thread.joinable())
        return true;
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        return false;
    // The library listens with a backlog of 5; a burst of lookups connecting at once would
    // overflow it and wait a second for the SYN to be sent again.
    ::listen(impl_->listenSocket, kListenBacklog);
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DemoSite::Stop() {
    if (!impl_->thread.joinable())
        return;
    impl_->server.stop();
    impl_->thread.join();
}

int DemoSite::Port() const {
    return impl_->port;
}

std::string DemoSite::Host() const {
    return impl_->HostName();
}

void DemoSite::SetMarkup(DemoMarkup markup) {
    std::lock_guard lock(impl_->mutex);
    impl_->markup = markup;
}

void DemoSite::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(impl_->mutex);
    impl_->latency = latency;
}

void DemoSite::FailFirst(const std::string& address, int count) {
    std::lock_guard lock(impl_->mutex);
    impl_->failuresLeft[address] = count;
}

void DemoSite::OmitMarkerFirst(const std::string& address, int count) {
    std::lock_guard lock(impl_->mutex);
    impl_->omissionsLeft[address] = count;
}

std::vector<std::string> DemoSite::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

int DemoSite::RequestCount(std::string_view address) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(std::count(impl_->requests.begin(), impl_->requests.end(), address));
}

void DemoSite::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

std::string DemoSite::SearchAddress(std::string_view keyword, long long halfPage) {
    return "/Search?keyword=" + EncodeKeyword(keyword) +
           "&enc=utf-8&page=" + std::to_string(halfPage);
}

std::string DemoSite::ItemAddress(std::string_view id) {
    return "/" + std::string(id) + ".html";
}

}  // namespace jdrank::demo
