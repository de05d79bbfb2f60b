// Times a 3-page search of the script-built demo site through headless Chromium, each answer
// delayed by 20 ms, and reports the wall time per page and the peak memory (VmHWM) of this
// program and of the browser's processes summed. Usage: browser_bench [BROWSER]

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser_page_source.h"
#include "demosite/demo_site.h"
#include "search/rank_search.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The number of pages asked for, which is also the divisor of the per-page time.
constexpr int kPages = 3;

// VmHWM of a process in kB; 0 when it cannot be read.
long PeakKb(long pid) {
    // Reads the Linux /proc status file. A process that has already exited leaves the stream empty
    // and gives 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

long ParentOf(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name in parentheses may itself hold spaces or ')', so parsing starts after the
    // last ')'. close + 2 skips ") ", which leaves the state letter and then the parent pid.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 2));
    char state;
    long parent = 0;
    rest >> state >> parent;
    return parent;
}

// Processes descending from this program (the browser and the processes it started).
std::vector<long> Descendants() {
    const long self = ::getpid();
    std::vector<long> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        long pid = std::stol(name);
        const long start = pid;
        // Walks up at most 8 parents and stops at pid 1 or at 0, the value ParentOf gives when it
        // fails. A process more than 8 levels below this one is not counted.
        for (int depth = 0; depth < 8 && pid > 1; ++depth) {
            pid = ParentOf(pid);
            if (pid == self) {
                found.push_back(start);
                break;
            }
        }
    }
    return found;
}

// Records when each page ended.
class PageClock : public jdrank::SearchListener {
  public:
    // The lock guards `ends` and `ok`, which main reads after WaitDone. Any page that is not Ok
    // with 60 products makes the run fail.
    void OnPage(const jdrank::PageOutcome& page) override {
        std::lock_guard lock(mutex);
        ends.push_back(Clock::now());
        ok = ok && page.status == jdrank::Outcome::Ok && page.products == 60;
    }
    std::mutex mutex;
    std::vector<Clock::time_point> ends;
    bool ok = true;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : "/usr/bin/chromium";
    jdrank::demo::DemoSite site(jdrank::demo::DemoMarkup::ScriptBuilt);
    if (!site.Start())
        return 1;
    site.SetLatency(20ms);
    const auto profile = std::filesystem::temp_directory_path() /
                         ("jdrank-bench-profile-" + std::to_string(::getpid()));

    PageClock clock;
    jdrank::RankSearch engine(&clock, nullptr,
                              jdrank::browser::BrowserPageSources(
                                  {.program = program, .profile = profile, .headless = true}));
    // Only the sampler thread writes this map, and main reads it only after the join.
    std::map<long, long> browserPeaks;  // by process
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done.load()) {
            // Keeps the largest VmHWM seen for each pid, so a process that exits between samples
            // keeps its last reading.
            for (const long pid : Descendants())
                browserPeaks[pid] = std::max(browserPeaks[pid], PeakKb(pid));
            std::this_thread::sleep_for(50ms);
        }
    });
    // Taken before Start, so the first page's time includes the browser's launch.
    const auto start = Clock::now();
    engine.Start({.keyword = "苹果6s",
                  .wantedShop = "Qarvo数码专营店",
                  .pages = kPages,
                  .stopOnHit = false,
                  .hosts = {site.Host(), site.Host()},
                  .timeout = 30s});
    // The time from the last page's end to the moment WaitDone returns is reported below as
    // closing the browser.
    engine.WaitDone();
    const auto end = Clock::now();
    done.store(true);
    sampler.join();
    // The temporary profile is removed only after the sampler has stopped and the search has
    // ended.
    std::filesystem::remove_all(profile);

    const auto ms = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    const jdrank::SearchResult result = engine.Result();
    std::printf("browser search of %d pages (20 ms per answer): %s, %zu rows\n", kPages,
                clock.ok && result.complete ? "complete" : "INCOMPLETE", result.items.size());
    auto previous = start;
    // Each page is timed from the previous page's end, and the first from start. For example, ends
    // at 900, 1000 and 1100 ms give 900, 100 and 100.
    for (std::size_t page = 0; page < clock.ends.size(); ++page) {
        std::printf("  page %zu: %lld ms%s\n", page + 1,
                    static_cast<long long>(ms(clock.ends[page] - previous)),
                    page == 0 ? " (with the browser's start)" : "");
        previous = clock.ends[page];
    }
    std::printf("  closing the browser: %lld ms\n", static_cast<long long>(ms(end - previous)));
    std::printf("  wall time: %lld ms, %lld ms per page\n", static_cast<long long>(ms(end - start)),
                static_cast<long long>(ms(end - start) / kPages));
    // Adds up each process's own peak. Those peaks need not have come at the same moment, so the
    // sum can exceed the memory the browser held at any one time.
    long browserKb = 0;
    for (const auto& [pid, kb] : browserPeaks)
        browserKb += kb;
    std::printf("  peak memory: jdrank %ld kB, browser %ld kB over %zu processes\n",
                PeakKb(::getpid()), browserKb, browserPeaks.size());
    // Exit 1 when any page was not Ok with 60 products or the result was incomplete.
    return clock.ok && result.complete ? 0 : 1;
}
