// Task throughput through Post and post-to-start latency of a pool with 20 workers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "pool/thread_pool.h"

namespace jdrank {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 20;
std::atomic<int> finished{0};

void EmptyTask(std::int32_t, std::int32_t) {
    finished.fetch_add(1, std::memory_order_release);
}

void OneMillisecondTask(std::int32_t, std::int32_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    finished.fetch_add(1, std::memory_order_release);
}

void WaitFinished(int count) {
    while (finished.load(std::memory_order_acquire) < count)
        std::this_thread::yield();
}

// Posts `tasks` tasks per iteration and waits until all of them have run.
void Throughput(benchmark::State& state, TaskCallback task) {
    ThreadPool pool;
    pool.Create(kWorkers, kWorkers);
    const int tasks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        finished = 0;
        for (int i = 0; i < tasks; ++i)
            pool.Post(task, i);
        WaitFinished(tasks);
    }
    state.SetItemsProcessed(state.iterations() * tasks);
    pool.Stop(StopMode::DropQueued);
}

void BM_PostEmptyTasks(benchmark::State& state) {
    Throughput(state, &EmptyTask);
}
void BM_PostOneMillisecondTasks(benchmark::State& state) {
    Throughput(state, &OneMillisecondTask);
}

std::vector<Clock::time_point> postedAt;
std::vector<Clock::time_point> startedAt;

void StampStart(std::int32_t index, std::int32_t) {
    startedAt[index] = Clock::now();
    finished.fetch_add(1, std::memory_order_release);
}

// One task at a time into an idle pool: the time from Post to the task's first instruction.
void BM_PostToStartLatency(benchmark::State& state) {
    ThreadPool pool;
    pool.Create(kWorkers, kWorkers);
    const int samples = static_cast<int>(state.range(0));
    std::vector<double> micros;
    for (auto _ : state) {
        postedAt.assign(samples, {});
        startedAt.assign(samples, {});
        finished = 0;
        for (int i = 0; i < samples; ++i) {
            postedAt[i] = Clock::now();
            pool.Post(&StampStart, i);
            WaitFinished(i + 1);
        }
        for (int i = 0; i < samples; ++i)
            micros.push_back(
                std::chrono::duration<double, std::micro>(startedAt[i] - postedAt[i]).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    pool.Stop(StopMode::DropQueued);
}

BENCHMARK(BM_PostEmptyTasks)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostOneMillisecondTasks)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostToStartLatency)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace jdrank

BENCHMARK_MAIN();
