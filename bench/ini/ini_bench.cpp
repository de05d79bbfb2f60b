#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/charset/charset.h"
#include "platform/ini/ini_profile.h"

namespace {

namespace fs = std::filesystem;

// A settings file of about `bytes` bytes of GB18030 with the window's edit box section last, so
// that a read walks the whole file: with `shortLines` line after line of "k=1", else sections
// of Chinese entries.
fs::path MakeSettingsFile(std::size_t bytes, bool shortLines) {
    const auto file =
        fs::temp_directory_path() / ("jdrank-ini-bench-" + std::to_string(::getpid()) + ".ini");
    std::string contents;
    for (int section = 0; contents.size() < bytes; ++section) {
        std::string text = "[历史" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 20; ++key) {
            text += shortLines ? std::string("k=1\r\n")
                               : "关键词" + std::to_string(key) + "=苹果手机 第" +
                                     std::to_string(key) + "页\r\n";
        }
        contents += jdrank::platform::Utf8ToGb18030(text);
    }
    contents += jdrank::platform::Utf8ToGb18030("[编辑框]\r\n编辑框1=苹果6s\r\n");
    std::ofstream(file, std::ios::binary) << contents;
    return file;
}

// What a search start does with the settings file: read one key. Arguments: the file's size,
// whether it has short lines.
void ReadOneKey(benchmark::State& state) {
    const auto file =
        MakeSettingsFile(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        const auto value = jdrank::platform::ReadProfileString(file, "编辑框", "编辑框1");
        if (value != "苹果6s")
            state.SkipWithError("the key was not read back");
        benchmark::DoNotOptimize(value);
    }
    state.counters["file_kb"] = static_cast<double>(fs::file_size(file)) / 1024;
    fs::remove(file);
}
BENCHMARK(ReadOneKey)->Args({2 << 20, 0})->Args({2 << 20, 1})->Unit(benchmark::kMillisecond);

// What a search start does next: write one key back.
void WriteOneKey(benchmark::State& state) {
    const auto file =
        MakeSettingsFile(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        if (!jdrank::platform::WriteProfileString(file, "编辑框", "编辑框1", "苹果7"))
            state.SkipWithError("the key was not written");
    }
    fs::remove(file);
}
BENCHMARK(WriteOneKey)->Args({2 << 20, 0})->Args({2 << 20, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
