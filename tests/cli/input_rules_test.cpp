// The same bad input gives the same message in the window and on the command line: both build
// their searches through the shared input rules.
#include <gtest/gtest.h>

#include <sstream>

#include "cli_run.h"
#include "shell/fake_windows.h"
#include "shell/shell.h"
#include "support/temp_dir.h"
#include "workflow/search_inputs.h"

namespace jdrank {
namespace {

int mainWindow;
constexpr std::uint32_t kOwn = 7;
// Nothing listens here: a search that started by mistake fails fast instead of hanging.
constexpr std::string_view kNowhere = "127.0.0.1:1";

struct Case {
    ui::EditField box;  // the window's box (its price boxes go through the filter button)
    std::string text;   // what is typed there
    std::vector<std::string> args;  // the same on the command line
    std::string_view message;
};

// The message the window shows for the case, or "" when it shows none.
std::string WindowMessage(const Case& c, const std::filesystem::path& folder) {
    test::FakeWindows windows{kOwn,
                              {{&mainWindow, kOwn, "Tovik-京东排名搜索", "MainWindow", true}}};
    test::FakePresenter presenter;
    Shell shell({.hosts = {.searchHost = std::string(kNowhere), .itemHost = std::string(kNowhere)},
                 .programFolder = folder});
    shell.SetPorts({.topWindows = &windows, .presenter = &presenter});
    shell.Ui().SetEditText(c.box, c.text);
    using ui::EditField;
    if (c.box == EditField::PriceLow || c.box == EditField::PriceHigh) {
        const bool low = c.box == EditField::PriceLow;
        shell.Ui().SetEditText(low ? EditField::PriceHigh : EditField::PriceLow,
                               low ? "200" : "100");
        shell.Events().filterClicked();
    } else {
        EXPECT_FALSE(shell.StartSearch());
        EXPECT_FALSE(shell.Search().Running());
    }
    return presenter.shown.size() == 1 ? presenter.shown[0].text : "";
}

TEST(InputRulesTest, TheWindowAndTheCommandLineSayTheSameForTheSameBadInput) {
    test::TempDir folder;
    const std::string missing = (folder / "no-cookies.txt").string();
    const Case cases[] = {
        {ui::EditField::Keyword, "", {"--keyword", ""}, workflow::kEmptyKeyword},
        {ui::EditField::WantedShop, "  ", {"--shop", "  "}, workflow::kEmptyShop},
        {ui::EditField::Pages, "0", {"--pages", "0"}, workflow::kBadPages},
        {ui::EditField::Pages, "12页", {"--pages", "12页"}, workflow::kBadPages},
        {ui::EditField::Pages, "101", {"--pages", "101"}, workflow::kBadPages},
        {ui::EditField::PriceLow,
         "300",
         {"--price-min", "300", "--price-max", "200"},
         workflow::kBadPrices},
        {ui::EditField::PriceHigh,
         "abc",
         {"--price-min", "100", "--price-max", "abc"},
         workflow::kBadPrices},
        {ui::EditField::TimeoutSeconds, "0", {"--timeout", "0"}, workflow::kBadTimeout},
        {ui::EditField::TimeoutSeconds, "1.5", {"--timeout", "1.5"}, workflow::kBadTimeout},
        {ui::EditField::TimeoutSeconds, "601", {"--timeout", "601"}, workflow::kBadTimeout},
        {ui::EditField::CookieFile, missing, {"--cookie-file", missing}, workflow::kBadCookieFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WindowMessage(c, folder.path()), c.message);

        std::vector<std::string> args = {"--search-host", std::string(kNowhere),
                                         "--item-host",   std::string(kNowhere),
                                         "--source",      "http"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli(args, out, err, false), 2);
        EXPECT_EQ(err.str().rfind("jdrank-cli: " + std::string(c.message) + " (--", 0), 0u)
            << err.str();
        EXPECT_TRUE(out.str().empty());
    }
}

}  // namespace
}  // namespace jdrank
