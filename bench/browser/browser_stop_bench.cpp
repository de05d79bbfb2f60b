// Times a stop through the browser source: a search of a host that accepts and never answers
// (the demo's stall), stopped once the browser waits for the search page, until the search has
// ended and its browser has been closed. Five rounds; the worst and the mean.
// Usage: browser_stop_bench [BROWSER]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser_page_source.h"
#include "demosite/demo_site.h"
#include "search/rank_search.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : "/usr/bin/chromium";
    jdrank::demo::DemoSite site(jdrank::demo::DemoMarkup::ScriptBuilt);
    if (!site.Start())
        return 1;
    site.SetFault(jdrank::demo::DemoFault::Stall);
    const auto profile = std::filesystem::temp_directory_path() /
                         ("jdrank-stop-bench-" + std::to_string(::getpid()));
    jdrank::RankSearch engine(nullptr, nullptr,
                              jdrank::browser::BrowserPageSources(
                                  {.program = program, .profile = profile, .headless = true}));
    std::vector<double> latencies;
    for (int round = 0; round < kRounds; ++round) {
        site.ClearRequests();
        engine.Start({.keyword = "苹果6s",
                      .wantedShop = "Qarvo数码专营店",
                      .pages = 10,
                      .hosts = {site.Host(), site.Host()},
                      .timeout = 60s});
        while (site.Requests().empty())
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(1s);
        const auto stop = Clock::now();
        engine.Cancel();
        engine.WaitDone();
        latencies.push_back(std::chrono::duration<double>(Clock::now() - stop).count());
        std::printf("round %d: stopped in %.3f s\n", round + 1, latencies.back());
    }
    double sum = 0;
    for (const double latency : latencies)
        sum += latency;
    std::printf("stop latency through the browser: worst %.3f s, mean %.3f s\n",
                *std::max_element(latencies.begin(), latencies.end()), sum / kRounds);
    std::error_code error;
    std::filesystem::remove_all(profile, error);
    return 0;
}
