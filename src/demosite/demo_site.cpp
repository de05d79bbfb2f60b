#include "demosite/demo_site.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "demosite/demo_pages.h"
#include "demosite/demo_script_pages.h"
#include "web/text_encodings.h"

namespace jdrank::demo {

namespace {

// Enough server threads for every pool worker and the job to be answered at once.
constexpr std::size_t kServerThreads = 32;
constexpr int kListenBacklog = 128;
constexpr std::string_view kBusyPage = "<html><body>server busy, try again</body></html>";
// Far longer than any client waits; stopping the site ends a stall at once.
constexpr std::chrono::hours kLongestStall{1};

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
    DemoFault fault = DemoFault::None;
    std::optional<unsigned long long> rankSeed;  // set: ranks move from run to run
    int firstRun = 1;
    struct KeywordRuns {
        int begun = 0;                 // searches of the keyword begun so far
        std::set<long long> halves{};  // the half pages the latest one has asked
    };
    std::map<std::string, KeywordRuns, std::less<>> runs;
    bool stopping = false;
    // When the latest result page was asked (its first half), for the too-fast fault.
    std::optional<std::chrono::steady_clock::time_point> lastPage;
    std::condition_variable wake;  // ends stalls: the site stops or the fault changes

    explicit Impl(DemoMarkup m) : markup(m) {}

    // How one request is answered; the page is rendered when no answer is set.
    struct Arrival {
        DemoMarkup markup;
        std::chrono::milliseconds wait;
        std::optional<FaultAnswer> answer;
    };

    // Logs the request and tells how it is answered: the per-address knobs first, then the
    // site-wide fault.
    Arrival Arrive(const std::string& target, std::optional<long long> halfPage, bool list) {
        std::lock_guard lock(mutex);
        requests.push_back(target);
        Arrival arrival{markup, latency, std::nullopt};
        if (auto it = failuresLeft.find(target); it != failuresLeft.end() && it->second > 0) {
            --it->second;
            arrival.answer = FaultAnswer{.status = 503};
        } else if (auto omit = omissionsLeft.find(target);
                   omit != omissionsLeft.end() && omit->second > 0) {
            --omit->second;
            arrival.answer = FaultAnswer{.body = std::string(kBusyPage)};
        } else if (TooFast(halfPage)) {
            arrival.answer = SoftBlockAnswer();
        } else {
            arrival.answer =
                list ? ListAnswerUnderFault(fault)
                     : AnswerUnderFault(fault, halfPage, "http://" + HostName() + target);
        }
        return arrival;
    }

    // Under the too-fast fault: whether a result page (its first half) comes too soon after
    // the previous one. Mutex held.
    bool TooFast(std::optional<long long> halfPage) {
        if (!halfPage || *halfPage % 2 == 0)
            return false;
        const auto now = std::chrono::steady_clock::now();
        const bool tooFast =
            fault == DemoFault::TooFast && lastPage && now - *lastPage < kTooFastInterval;
        lastPage = now;
        return tooFast;
    }

    // Holds a stalled request until the site stops or the stall fault ends.
    void Stall() {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, kLongestStall,
                      [this] { return stopping || fault != DemoFault::Stall; });
    }

    // Answers a request with `render` unless a fault is due, after the latency.
    template <typename Render>
    void Serve(const httplib::Request& request, httplib::Response& response,
               std::optional<long long> halfPage, Render render, bool list = false) {
        const std::string target = request.target.empty() ? request.path : request.target;
        const Arrival arrival = Arrive(target, halfPage, list);
        if (arrival.wait.count() > 0)
            std::this_thread::sleep_for(arrival.wait);
        if (!arrival.answer) {
            render(arrival.markup, response);
            return;
        }
        const FaultAnswer& answer = *arrival.answer;
        if (answer.stall) {
            Stall();
            response.status = 503;
            return;
        }
        response.status = answer.status;
        if (!answer.location.empty())
            response.set_header("Location", answer.location);
        if (!answer.body.empty())
            response.set_content(answer.body, "text/html; charset=utf-8");
    }

    // The script-built search's list request: its body parameter names the keyword and the
    // half page. The answer is JSON sent as text/html, as the site sends it.
    void ServeList(const httplib::Request& request, httplib::Response& response) {
        const auto body = nlohmann::json::parse(request.get_param_value("body"), nullptr, false);
        const std::string keyword =
            body.is_object() ? body.value("keyword", std::string()) : std::string();
        const long long half = body.is_object() ? body.value("page", 0LL) : 0LL;
        std::string region = body.is_object() ? body.value("area", std::string()) : std::string();
        std::replace(region.begin(), region.end(), '_', '-');
        if (Fault() == DemoFault::AutomationCheck && ShowsAutomation(request)) {
            const std::optional<FaultAnswer> refused = ListAnswerUnderFault(DemoFault::List605);
            Arrive(request.target, std::nullopt, true);
            response.set_content(refused->body, "text/html; charset=utf-8");
            return;
        }
        Serve(
            request, response, std::nullopt,
            [&](DemoMarkup, httplib::Response& out) {
                // Ranks move from run to run as on the plain pages.
                const auto [run, seed] = RunFor(keyword, half);
                out.set_content(ListAnswer(keyword, half, region, run, seed),
                                "text/html; charset=utf-8");
            },
            true);
    }

    DemoFault Fault() const {
        std::lock_guard lock(mutex);
        return fault;
    }

    // The automation signs the site looks at: navigator.webdriver, as the page's script reports
    // it, and a headless browser's agent.
    static bool ShowsAutomation(const httplib::Request& request) {
        return request.get_param_value("wd") == "1" ||
               request.get_header_value("User-Agent").find("Headless") != std::string::npos;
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
            const long long half = std::atoll(request.get_param_value("page").c_str());
            Serve(request, response, half, [&](DemoMarkup current, httplib::Response& out) {
                const std::string keyword = request.get_param_value("keyword");
                if (current == DemoMarkup::ScriptBuilt) {
                    const bool visible = Fault() == DemoFault::VisiblePages;
                    out.set_content(
                        ScriptSearchShell(keyword, visible ? 2 * half - 1 : half, visible),
                        "text/html; charset=utf-8");
                    return;
                }
                const auto [run, seed] = RunFor(keyword, half);
                out.set_content(SearchHalfPage(keyword, half, HostName(), current, run, seed),
                                "text/html; charset=utf-8");
            });
        });
        server.Get(std::string(kListPath),
                   [this](const httplib::Request& request, httplib::Response& response) {
                       ServeList(request, response);
                   });
        server.Get(std::string(kDemoLoginPath), [this](const httplib::Request& request,
                                                       httplib::Response& response) {
            Serve(request, response, std::nullopt, [](DemoMarkup, httplib::Response& out) {
                out.set_content(DemoLoginPage(), "text/html; charset=utf-8");
            });
        });
        server.Get(R"(/(\d+)\.html)", [this](const httplib::Request& request,
                                             httplib::Response& response) {
            Serve(request, response, std::nullopt, [&](DemoMarkup current, httplib::Response& out) {
                ItemPageResponse page = ItemPage(request.matches[1].str(), current);
                out.set_content(std::move(page.body), page.contentType.c_str());
            });
        });
    }

    std::string HostName() const { return "127.0.0.1:" + std::to_string(port); }

    DemoFault Fault() {
        std::lock_guard lock(mutex);
        return fault;
    }

    // The run a half page belongs to and the seed of the moves. A search asks each half page
    // once, in any order (halves may come in together), so a half page asked again begins the
    // keyword's next run. Run 1 while ranks stay.
    std::pair<int, unsigned long long> RunFor(const std::string& keyword, long long half) {
        std::lock_guard lock(mutex);
        if (!rankSeed)
            return {1, 0};
        KeywordRuns& seen = runs[keyword];
        if (seen.begun == 0 || !seen.halves.insert(half).second) {
            ++seen.begun;
            seen.halves = {half};
        }
        return {firstRun - 1 + seen.begun, *rankSeed};
    }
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
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = false;
    }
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
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server.stop();
    impl_->thread.join();
}

int DemoSite::Port() const {
    return impl_->port;
}

std::string DemoSite::Host() const {
    return impl_->HostName();
}

void DemoSite::MoveRanks(unsigned long long seed, int firstRun) {
    std::lock_guard lock(impl_->mutex);
    impl_->rankSeed = seed;
    impl_->firstRun = std::max(1, firstRun);
    impl_->runs.clear();
}

int DemoSite::RunOf(const std::string& keyword) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->runs.find(keyword);
    return !impl_->rankSeed || it == impl_->runs.end() ? 0 : impl_->firstRun - 1 + it->second.begun;
}

void DemoSite::SetMarkup(DemoMarkup markup) {
    std::lock_guard lock(impl_->mutex);
    impl_->markup = markup;
}

void DemoSite::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(impl_->mutex);
    impl_->latency = latency;
}

void DemoSite::SetFault(DemoFault fault) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->fault = fault;
    }
    impl_->wake.notify_all();
}

DemoFault DemoSite::Fault() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->fault;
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
