// End to end: a 10-page search of the demo site with 20 ms latency per response and stop off,
// timed from the click until the last lookup has ended, beside its bound: the 20 half pages one
// after another, or the 600 lookups spread over 20 workers, whichever takes longer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "demosite/demo_site.h"
#include "search/rank_search.h"

namespace {

using namespace std::chrono_literals;
using jdrank::RankSearch;

constexpr int kPages = 10;
constexpr auto kLatency = 20ms;
constexpr int kWorkers = 20;
constexpr int kProductsPerPage = 60;

void BM_TenPageSearch(benchmark::State& state) {
    jdrank::demo::DemoSite site;
    if (!site.Start()) {
        state.SkipWithError("demo site did not start");
        return;
    }
    site.SetLatency(kLatency);
    RankSearch engine;
    const jdrank::SearchRequest request{.keyword = "苹果6s",
                                        .wantedShop = "没有这家店",
                                        .pages = kPages,
                                        .stopOnHit = false,
                                        .hosts = {site.Host(), site.Host()}};

    int lookups = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.Start(request);
        engine.WaitDone();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        lookups = engine.CurrentProgress().lookupsFinished;
    }
    const double halfPages = 2.0 * kPages * std::chrono::duration<double>(kLatency).count();
    const int rounds = (kPages * kProductsPerPage + kWorkers - 1) / kWorkers;
    const double pooled = rounds * std::chrono::duration<double>(kLatency).count();
    state.counters["bound_ms"] = std::max(halfPages, pooled) * 1000;
    state.counters["lookups"] = lookups;
}
BENCHMARK(BM_TenPageSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
