// Recording a 600-item run into a history file that already holds 10,000 runs, and reading one
// pair's history over 365 runs. Reports the file size per run as a counter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "history/history_csv.h"
#include "history/history_store.h"
#include "history/sqlite_db.h"

namespace {

using namespace jdrank::history;

constexpr int kStoredRuns = 10000;
constexpr int kRunsPerPair = 365;
constexpr int kPairs = kStoredRuns / kRunsPerPair;  // 27 pairs of 365 runs, interleaved
constexpr int kItems = 600;

RunRecord MakeRun(int number, const std::string& keyword) {
    RunRecord run{.startedAt = 1700000000000 + number * 60000LL,
                  .finishedAt = 1700000000000 + number * 60000LL + 30000,
                  .keyword = keyword,
                  .shop = "Qarvo数码专营店",
                  .pagesAsked = 10,
                  .complete = number % 10 != 0};
    for (int page = 1; page <= 10; ++page)
        run.pages.push_back({page, "ok", "", 2, 60});
    for (int rank = 1; rank <= kItems; ++rank)
        run.items.push_back({.rank = rank,
                             .page = (rank - 1) / 60 + 1,
                             .position = (rank - 1) % 60 + 1,
                             .organicRank = rank,
                             .hit = rank == 37 + number % 50,
                             .shop = rank % 7 ? "别家旗舰店" : "Qarvo数码专营店",
                             .shopId = std::to_string(1000000 + rank),
                             .shopStatus = "ok",
                             .price = std::to_string(99 + rank % 300) + ".00",
                             .name = "Apple iPhone 6s (A1700) 64G 玫瑰金色 移动联通电信4G手机 " +
                                     std::to_string(rank),
                             .link = "//item.jd.com/" + std::to_string(100000 + rank) + ".html"});
    return run;
}

// The pair of the i-th stored run: every pair gets exactly kRunsPerPair runs, the runs left over
// go to one more pair.
std::string KeywordOf(int i) {
    const int pair = i < kPairs * kRunsPerPair ? i % kPairs : kPairs;
    return "关键字" + std::to_string(pair);
}

std::filesystem::path BenchFile() {
    return std::filesystem::temp_directory_path() / "jdrank_history_bench.sqlite";
}

void RemoveBenchFile() {
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(BenchFile().string() + suffix);
}

// A history file holding kStoredRuns runs, built once. A connection that has read the file stays
// open while it is filled, so that each record's own connection is never the last one and does
// not fold the WAL into the file as it closes (SQLite's automatic checkpoints still run).
const std::string& FilledStore() {
    static const std::string path = [] {
        const auto file = BenchFile();
        RemoveBenchFile();
        auto store = HistoryStore::Open(file.string());
        auto db = Database::Open(file.string());
        db->Execute("SELECT count(*) FROM runs");
        for (int i = 0; i < kStoredRuns; ++i)
            store->Record(MakeRun(i, KeywordOf(i)));
        return file.string();
    }();
    return path;
}

// One record as a search makes it: open the file, write the run, close (the last connection
// closing folds the WAL into the file).
void BM_RecordRun(benchmark::State& state) {
    auto store = HistoryStore::Open(FilledStore());
    const RunRecord run = MakeRun(kStoredRuns, "关键字0");
    const auto before = std::filesystem::file_size(FilledStore());
    int recorded = 0;
    for (auto _ : state) {
        if (!store->Record(run))
            state.SkipWithError("record failed");
        ++recorded;
    }
    state.counters["runs_before"] = kStoredRuns;
    state.counters["bytes_per_run_db"] =
        static_cast<double>(before) / static_cast<double>(kStoredRuns);
    state.SetItemsProcessed(recorded);
}
BENCHMARK(BM_RecordRun)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PairHistory(benchmark::State& state) {
    auto store = HistoryStore::Open(FilledStore());
    std::size_t runs = 0;
    std::size_t bytes = 0;
    // What --history prints for the pair: its runs read and written as CSV.
    for (auto _ : state) {
        const auto found = store->Runs({.keyword = "关键字1", .shop = "Qarvo数码专营店"});
        runs = found->size();
        bytes = HistoryCsv(*found, false).size();
    }
    state.counters["csv_bytes"] = static_cast<double>(bytes);
    state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_PairHistory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveBenchFile();  // about 1 GB
    return 0;
}
