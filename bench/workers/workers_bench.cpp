// Workers sharing one PostgreSQL store on this machine (a server the program starts itself on a
// loopback port): 40 watched pairs run on the demo site by 1, 2 and 4 jdrank-cli workers at
// once (wall time), and the store's own time per claim and per recorded run (a 2-page run of
// 60 items), each claim and record a transaction of its own on loopback, flushed to disk as a
// server does by default (JDRANK_BENCH_NO_FLUSH=1 leaves the flushes out).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "history/postgres_store.h"
#include "history/store_factory.h"
#include "support/postgres_server.h"

extern char** environ;

namespace {

using namespace jdrank;
using namespace std::chrono_literals;

constexpr int kPairs = 40;

test::PostgresServer& Server() {
    static test::PostgresServer& server = []() -> test::PostgresServer& {
        // JDRANK_BENCH_NO_FLUSH=1: without the disk's flushes, the store's own time alone.
        auto& shared = test::SharedPostgres(std::getenv("JDRANK_BENCH_NO_FLUSH") == nullptr);
        ::setenv("PGPASSWORD", shared.Password().c_str(), 1);
        return shared;
    }();
    return server;
}

// A fresh database holding kPairs watched pairs.
std::string FilledDatabase(benchmark::State& state) {
    if (!Server().Problem().empty()) {
        state.SkipWithError(Server().Problem().c_str());
        return {};
    }
    const std::string db = Server().Address(Server().CreateDatabase());
    auto store = history::OpenStore(db);
    if (!store) {
        state.SkipWithError(store.error().c_str());
        return {};
    }
    for (int i = 0; i < kPairs; ++i)
        store.value()->AddWatch({"关键字" + std::to_string(i), "Qarvo数码专营店", 2});
    return db;
}

pid_t StartWorker(const std::string& db, int number) {
    std::vector<std::string> args{
        JDRANK_CLI,  "--worker",
        "--once",    "--demo",
        "--db",      db,
        "--pause",   "0",
        "--profile", "/tmp/jdrank-bench-worker-" + std::to_string(number)};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, JDRANK_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Wall time of kPairs pairs run by state.range(0) workers started together.
void BM_WorkersRunFortyPairs(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string db = FilledDatabase(state);
        if (db.empty())
            return;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::vector<pid_t> pids;
        for (int i = 0; i < workers; ++i)
            pids.push_back(StartWorker(db, i));
        bool ok = true;
        for (pid_t pid : pids) {
            int status = 0;
            waitpid(pid, &status, 0);
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        auto store = history::OpenStore(db);
        if (!ok || !store || store.value()->RunCount().value() != kPairs)
            state.SkipWithError("a worker failed or a pair was not run once");
    }
    state.counters["pairs_per_s"] =
        benchmark::Counter(kPairs * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorkersRunFortyPairs)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

history::RunRecord DemoSizedRun(const history::WatchPair& pair) {
    history::RunRecord run{.startedAt = 1700000000000,
                           .finishedAt = 1700000030000,
                           .keyword = pair.keyword,
                           .shop = pair.shop,
                           .pagesAsked = 2,
                           .complete = true,
                           .pages = {{1, "ok", "", 2, 30}, {2, "ok", "", 2, 30}}};
    for (int rank = 1; rank <= 60; ++rank)
        run.items.push_back({.rank = rank,
                             .page = (rank - 1) / 30 + 1,
                             .position = (rank - 1) % 30 + 1,
                             .organicRank = rank,
                             .hit = rank == 17,
                             .shop = rank % 7 ? "别家旗舰店" : "Qarvo数码专营店",
                             .shopId = std::to_string(1000000 + rank),
                             .shopStatus = "ok",
                             .price = std::to_string(99 + rank) + ".00",
                             .name = "Apple iPhone 6s 64G 玫瑰金色 " + std::to_string(rank),
                             .link = "//item.jd.com/" + std::to_string(100000 + rank) + ".html"});
    return run;
}

// The store's time to claim the next due pair, and to record a run finishing the claim.
void BM_StoreClaimAndRecord(benchmark::State& state) {
    const bool record = state.range(0) == 1;
    std::unique_ptr<history::SharedStore> store;
    std::vector<history::Claim> claims;
    for (auto _ : state) {
        state.PauseTiming();
        if (!store || (!record && claims.size() >= 2000) || (record && claims.empty())) {
            store.reset();
            claims.clear();
            const std::string db = FilledDatabase(state);
            if (db.empty())
                return;
            auto opened = history::OpenSharedStore(db);
            store = std::move(opened.value());
            for (int i = kPairs; i < 2000; ++i)
                store->AddWatch({"关键字" + std::to_string(i), "店", 2});
            if (record)
                for (;;) {
                    auto claim = store->ClaimNext("bench", 600s);
                    if (!claim || !claim.value())
                        break;
                    claims.push_back(**claim);
                }
        }
        history::Claim next = record ? claims.back() : history::Claim{};
        const history::RunRecord run = DemoSizedRun(next.pair);
        state.ResumeTiming();
        if (record) {
            if (!store->Finish(next, run, "bench").ok())
                state.SkipWithError("recording failed");
            claims.pop_back();
        } else {
            auto claim = store->ClaimNext("bench", 600s);
            if (!claim || !claim.value())
                state.SkipWithError("no claim");
            else
                claims.push_back(**claim);
        }
    }
}
BENCHMARK(BM_StoreClaimAndRecord)->ArgName("record")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
