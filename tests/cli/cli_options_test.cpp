/*
 * Checks ParseCliOptions, which turns an argument list into either CliOptions or a UsageError. It
 * covers the defaults for an empty list, values written as "--name value" or "--name=value",
 * flags, and hosts with an optional http or https scheme. Argument lists that must be refused are
 * checked as well, including demo faults and pause lengths.
 */
#include "cli_options.h"

#include <gtest/gtest.h>

namespace jdrank::cli {
namespace {

TEST(CliOptionsTest, DefaultsAreTheWindowsPresets) {
    // An empty argument list still yields options, filled entirely with defaults.
    const auto parsed = ParseCliOptions({});
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed));
    const CliOptions& options = std::get<CliOptions>(parsed);
    EXPECT_EQ(options.keyword, "苹果6s");
    EXPECT_EQ(options.shop, "Qarvo数码专营店");
    // Pages and time-out are kept here as the text given, not as numbers.
    EXPECT_EQ(options.pages, "10");
    EXPECT_TRUE(options.stopOnHit);
    EXPECT_EQ(options.timeoutSeconds, "30");
    EXPECT_TRUE(options.priceMin.empty() && options.priceMax.empty());
    EXPECT_FALSE(options.saveFile || options.json || options.demo);
}

TEST(CliOptionsTest, ValuesAndFlags) {
    // Both spellings of a value are mixed in one list, and each must land in its field.
    const auto parsed =
        ParseCliOptions({"--keyword", "充电宝", "--shop=星河", "--pages", "3", "--no-stop",
                         "--price-min", "100", "--price-max=199.5", "--save", "hits.txt", "--json",
                         "--search-host", "127.0.0.1:8080", "--item-host=mirror.example"});
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed));
    const CliOptions& o = std::get<CliOptions>(parsed);
    EXPECT_EQ(o.keyword, "充电宝");
    EXPECT_EQ(o.shop, "星河");
    EXPECT_EQ(o.pages, "3");
    // --no-stop clears stopOnHit, which is true by default.
    EXPECT_FALSE(o.stopOnHit);
    EXPECT_EQ(o.priceMin, "100");
    EXPECT_EQ(o.priceMax, "199.5");
    EXPECT_EQ(o.saveFile, "hits.txt");
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.searchHost, "127.0.0.1:8080");
    EXPECT_EQ(o.itemHost, "mirror.example");
}

TEST(CliOptionsTest, HostsMayNameTheirScheme) {
    const auto parsed = ParseCliOptions(
        {"--search-host", "http://127.0.0.1:8080", "--item-host", "https://mirror.example"});
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed));
    EXPECT_EQ(std::get<CliOptions>(parsed).searchHost, "http://127.0.0.1:8080");
    EXPECT_EQ(std::get<CliOptions>(parsed).itemHost, "https://mirror.example");
}

TEST(CliOptionsTest, BadUsageIsAnError) {
    // The rows cover a missing value, an unknown option, a bare word, a value given to a flag, a
    // host with a path, an unsupported scheme, a scheme with no host, an empty host, an empty save
    // file, and --demo together with a search host.
    const std::vector<std::vector<std::string>> cases = {
        {"--pages"},
        {"--bogus"},
        {"keyword"},
        {"--json=yes"},
        {"--search-host", "http://evil/path"},
        {"--search-host", "ftp://evil"},
        {"--item-host", "https://"},
        {"--item-host", ""},
        {"--save", ""},
        {"--demo", "--search-host", "mirror.example"},
    };
    for (const auto& args : cases) {
        // Only the first argument is traced; it is enough to tell the rows apart.
        SCOPED_TRACE(args.front());
        EXPECT_TRUE(std::holds_alternative<UsageError>(ParseCliOptions(args)));
    }
}

}  // namespace
// The search's own fields (pages, prices, time-out) are checked when the search is built; see
// the input rules' test, which runs them through both front ends.
TEST(CliOptionsTest, BadFaultsAndPausesAreUsageErrors) {
    // A demo fault is refused without --demo or when its name is unknown. A pause is refused below
    // 0, above 3600, and for values far too large.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--demo-fault", "login"},
             {"--demo", "--demo-fault", "no-such-fault"},
             {"--pause", "-1"},
             {"--pause", "3601"},
             {"--pause", "1e30"},
             {"--pause", "1000000000000000000000000000000"},
         }) {
        EXPECT_TRUE(std::holds_alternative<UsageError>(ParseCliOptions(args)))
            << args[0] << " " << args[1];
    }
    // 3600 is the largest pause accepted.
    EXPECT_TRUE(std::holds_alternative<CliOptions>(ParseCliOptions({"--pause", "3600"})));
}

}  // namespace jdrank::cli
