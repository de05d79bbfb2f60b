#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "demosite/demo_script_pages.h"

namespace jdrank::test {

// How the stand-in's search page behaves.
enum class Hostile {
    None,           // the demo's script-built page
    StalledPixel,   // the same with an image that never loads
    ManyCards,      // draws 100 cards at once
    Alert,          // opens an alert() and leaves it open
    Loop,           // its script never ends
    FakeStringify,  // replaces JSON.stringify to fake the cards a reader would send back
    StalledList,    // the page's list request is never answered
    Reporting,      // reports to /report what its scripts see: agent, languages, screen, cookies
    FirstPageOnly,  // every address shows page 1's halves
};

// A loopback stand-in of the site's script-built search whose page fights back as `Hostile`
// says. It keeps every report sent to /report and the headers of the search requests.
class HostileSite {
  public:
    explicit HostileSite(Hostile hostile) : hostile_(hostile) {
        server_.Get("/Search", [this](const httplib::Request& request, httplib::Response& out) {
            Note(request);
            out.set_content(SearchPage(request), "text/html; charset=utf-8");
        });
        server_.Get(std::string(demo::kListPath),
                    [this](const httplib::Request& request, httplib::Response& out) {
                        Note(request);
                        if (hostile_ == Hostile::StalledList)
                            return Stall(out);
                        const auto body =
                            nlohmann::json::parse(request.get_param_value("body"), nullptr, false);
                        out.set_content(demo::ListAnswer(body.value("keyword", std::string()),
                                                         body.value("page", 0LL)),
                                        "text/html; charset=utf-8");
                    });
        server_.Get("/stall.gif",
                    [this](const httplib::Request&, httplib::Response& out) { Stall(out); });
        server_.Get("/report", [this](const httplib::Request& request, httplib::Response& out) {
            std::lock_guard lock(mutex_);
            reports_.push_back(nlohmann::json::parse(request.get_param_value("r"), nullptr, false));
            out.set_content("{}", "application/json");
        });
        server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HostileSite() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<nlohmann::json> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // The headers of the requests for `path`, in arrival order.
    std::vector<httplib::Headers> HeadersOf(const std::string& path) {
        std::lock_guard lock(mutex_);
        return headers_[path];
    }
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return static_cast<int>(headers_[path].size());
    }

  private:
    void Note(const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        headers_[request.path].push_back(request.headers);
    }

    // Holds the request until the stand-in stops.
    void Stall(httplib::Response& out) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_; });
        out.status = 503;
    }

    std::string SearchPage(const httplib::Request& request) {
        const std::string keyword = request.get_param_value("keyword");
        const long long half = hostile_ == Hostile::FirstPageOnly
                                   ? 1
                                   : std::atoll(request.get_param_value("page").c_str());
        std::string page = demo::ScriptSearchShell(keyword, half);
        const auto head = page.find("</head>");
        page.insert(head, Extra());
        return page;
    }

    // What the hostile page adds to the demo's page, at the end of its head.
    std::string Extra() const {
        switch (hostile_) {
            case Hostile::StalledPixel:
                return "<script>addEventListener('DOMContentLoaded', () => { const i = "
                       "document.createElement('img'); i.src = '/stall.gif'; "
                       "document.body.appendChild(i); });</script>\n";
            case Hostile::ManyCards:
                return "<script>addEventListener('DOMContentLoaded', () => { for (let i = 0; i < "
                       "100; ++i) { const d = document.createElement('div'); d.className = "
                       "'plugin_goodsCardWrapper'; d.setAttribute('data-sku', String(9000 + i)); "
                       "d.innerHTML = '<div class=\"_goodsName_1\">卡片 ' + i + '</div>'; "
                       "document.body.appendChild(d); } });</script>\n";
            case Hostile::Alert:
                return "<script>alert('京东');</script>\n";
            case Hostile::Loop:
                return "<script>setTimeout(() => { for (;;) {} }, 300);</script>\n";
            case Hostile::FakeStringify:
                return "<script>(() => { const real = JSON.stringify; JSON.stringify = function "
                       "(v) { if (v && v.cards) return real.call(JSON, {address: location.href, "
                       "title: document.title, total: 1, cards: [{sku: '1', name: '假商品', "
                       "price: '1', shop: '假店'}]}); return real.apply(JSON, arguments); }; "
                       "})();</script>\n";
            case Hostile::Reporting:
                return R"(<script>(() => {
  const send = extra => {
    const data = navigator.userAgentData;
    const r = Object.assign({webdriver: navigator.webdriver, agent: navigator.userAgent,
      languages: navigator.languages, brands: data ? data.brands.map(b => b.brand) : null,
      screenWidth: screen.width, screenHeight: screen.height, outerWidth: outerWidth,
      innerWidth: innerWidth, innerHeight: innerHeight, cookie: document.cookie}, extra);
    fetch('/report?r=' + encodeURIComponent(JSON.stringify(r)));
  };
  addEventListener('DOMContentLoaded', () => send({}));
  let wheel = false;
  addEventListener('wheel', e => { if (!wheel) { wheel = true; send({wheel: e.isTrusted}); } });
})();</script>
)";
            default:
                return {};
        }
    }

    const Hostile hostile_;
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<nlohmann::json> reports_;
    std::map<std::string, std::vector<httplib::Headers>> headers_;
};

}  // namespace jdrank::test
