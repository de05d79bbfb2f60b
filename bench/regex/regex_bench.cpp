#include <benchmark/benchmark.h>

#include <string>

#include "platform/regex/compiled_regex.h"
#include "platform/regex/find_matches.h"
#include "regex/regex_object.h"
#include "result_page.h"

namespace {

constexpr int kProducts = 60;

const std::string& Page() {
    static const std::string page = jdrank::bench::MakeResultPage(kProducts);
    return page;
}

// What the result page scan does with a page: one Search, then every group of every product.
void ProductPageThroughRegexObject(benchmark::State& state) {
    const std::string pattern = jdrank::bench::ProductPattern();
    int matches = 0;
    for (auto _ : state) {
        jdrank::RegexObject regex;
        regex.Search(pattern, Page());
        matches = regex.MatchCount();
        std::size_t bytes = 0;
        for (int m = 1; m <= matches; ++m) {
            for (int g = 1; g <= regex.SubMatchCount(); ++g) {
                bytes += regex.SubMatchText(m, g).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    if (matches != kProducts) {
        state.SkipWithError("the pattern did not find every product");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Page().size()));
    state.counters["page_kb"] = static_cast<double>(Page().size()) / 1024;
}
BENCHMARK(ProductPageThroughRegexObject)->Unit(benchmark::kMicrosecond);

// The engine layer alone: the match loop over an already compiled pattern.
void ProductPageMatchLoop(benchmark::State& state) {
    const auto regex = jdrank::platform::CompiledRegex::Compile(jdrank::bench::ProductPattern());
    for (auto _ : state) {
        benchmark::DoNotOptimize(jdrank::platform::FindMatches(*regex, Page()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Page().size()));
    state.counters["jit"] = regex->UsesJit() ? 1 : 0;
}
BENCHMARK(ProductPageMatchLoop)->Unit(benchmark::kMicrosecond);

// What the scan does once per product to clean its name: strip the tags.
void TagsOutOfOneName(benchmark::State& state) {
    const std::string name =
        "Apple iPhone 15 (A3092) 128GB 蓝色 支持移动联通电信5G 双卡双待"
        "<font class=\"skcolor_ljg\">手机</font> 第1款\t ";
    for (auto _ : state) {
        jdrank::RegexObject regex;
        regex.Search("<(.*?)>", name);
        benchmark::DoNotOptimize(regex.Replace());
    }
}
BENCHMARK(TagsOutOfOneName)->Unit(benchmark::kMicrosecond);

void CompileProductPattern(benchmark::State& state) {
    const std::string pattern = jdrank::bench::ProductPattern();
    for (auto _ : state) {
        benchmark::DoNotOptimize(jdrank::platform::CompiledRegex::Compile(pattern));
    }
}
BENCHMARK(CompileProductPattern)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
