// End to end: a 10-page search of the demo site with 20 ms latency per response and stop off,
// timed from the click until the last lookup has ended, in three markups: shops named on the
// result page, shop ids only, neither. Each search runs on a fresh engine, so no shop is known
// beforehand. Reported beside the old serial bound (the 20 half pages one after another) with the
// number of requests made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_site.h"
#include "search/rank_search.h"

namespace {

using namespace std::chrono_literals;
using jdrank::RankSearch;
using jdrank::demo::DemoMarkup;

constexpr int kPages = 10;
constexpr auto kLatency = 20ms;
constexpr DemoMarkup kMarkups[] = {DemoMarkup::Tiles2024, DemoMarkup::ShopIdOnly,
                                   DemoMarkup::Classic};

int CountItemRequests(const std::vector<std::string>& requests) {
    int items = 0;
    for (const std::string& request : requests)
        items += request.starts_with("/Search") ? 0 : 1;
    return items;
}

void BM_TenPageSearch(benchmark::State& state) {
    const DemoMarkup markup = kMarkups[state.range(0)];
    state.SetLabel(std::string(jdrank::demo::MarkupName(markup)));
    jdrank::demo::DemoSite site;
    if (!site.Start()) {
        state.SkipWithError("demo site did not start");
        return;
    }
    site.SetLatency(kLatency);
    site.SetMarkup(markup);
    const jdrank::SearchRequest request{.keyword = "苹果6s",
                                        .wantedShop = "没有这家店",
                                        .pages = kPages,
                                        .stopOnHit = false,
                                        .hosts = {site.Host(), site.Host()}};

    std::vector<std::string> requests;
    std::set<std::string> shopIds;
    for (auto _ : state) {
        site.ClearRequests();
        RankSearch engine;
        const auto start = std::chrono::steady_clock::now();
        engine.Start(request);
        engine.WaitDone();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        requests = site.Requests();
        for (const jdrank::ItemRow& row : engine.Result().items)
            shopIds.insert(row.shopId);
    }
    const double serial = 2.0 * kPages * std::chrono::duration<double>(kLatency).count();
    state.counters["serial_bound_ms"] = serial * 1000;
    state.counters["requests"] = static_cast<double>(requests.size());
    state.counters["item_requests"] = CountItemRequests(requests);
    state.counters["shop_ids"] = static_cast<double>(shopIds.size());
}
BENCHMARK(BM_TenPageSearch)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
