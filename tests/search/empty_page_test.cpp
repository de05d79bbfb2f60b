// Result pages that come whole but list no product: only the site's own "no results" page is a
// true "not found"; the script-built shell of today's site and any other empty page fail.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "search/empty_page.h"
#include "search/rank_search.h"
#include "support/empty_search_pages.h"
#include "support/raw_http_server.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;

struct EmptyPageCase {
    std::string_view label;
    std::function<std::string(const std::string& keyword)> page;
    Outcome status;
    std::string_view reason;
};

const EmptyPageCase kCases[] = {
    {"script shell", ScriptShellPage, Outcome::Failed, "needs-browser"},
    {"site's no-results page", NoResultsPage, Outcome::Ok, ""},
    {"links to another item host", ForeignLinksPage, Outcome::Failed, "no-products"},
    {"marker and nothing else",
     [](const std::string&) { return std::string("<html><title>京东</title></html>"); },
     Outcome::Failed, "no-products"},
};

class EmptyPageTest : public ::testing::TestWithParam<EmptyPageCase> {};

TEST_P(EmptyPageTest, ClassifiedFromThePageText) {
    const EmptyPageCase& c = GetParam();
    const auto reason = EmptyPageReason(c.page("苹果6s"));
    // An empty optional marks a true no-results page. value_or turns it into the empty reason that
    // the Ok case expects.
    EXPECT_EQ(reason.value_or(""), c.reason);
}

TEST_P(EmptyPageTest, SearchSaysWhatHappened) {
    const EmptyPageCase& c = GetParam();
    const std::string keyword = "苹果6s";
    // Every request, search or item, gets the same page, so both pages of the search list nothing.
    RawHttpServer server([&](const std::string&) { return HtmlResponse(c.page(keyword)); });
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    RankSearch engine;
    ASSERT_TRUE(engine.Start({.keyword = keyword,
                              .wantedShop = "Qarvo数码专营店",
                              .pages = 2,
                              .hosts = {host, host},
                              .timeout = 5s}));
    ASSERT_TRUE(engine.WaitDone(2min));
    const SearchResult result = engine.Result();
    ASSERT_FALSE(result.pages.empty());
    EXPECT_EQ(result.pages[0].status, c.status);
    EXPECT_EQ(result.pages[0].reason, c.reason);
    EXPECT_EQ(result.pages[0].products, 0);
    // The summary may say not found in the first 2 pages only for a true no-results page. A failed
    // page must never read as not found.
    const bool notFound = result.summary.find("未在前 2 页找到") != std::string::npos;
    // complete follows page 1's status alone, which holds because page 2 is served the same page.
    EXPECT_EQ(result.complete, c.status == Outcome::Ok);
    EXPECT_EQ(notFound, c.status == Outcome::Ok) << result.summary;
}

// Every byte that is not a letter or digit becomes an underscore, so site's no-results page
// becomes site_s_no_results_page.
std::string CaseName(const ::testing::TestParamInfo<EmptyPageCase>& info) {
    std::string name;
    for (const char ch : info.param.label)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pages, EmptyPageTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace jdrank::test
