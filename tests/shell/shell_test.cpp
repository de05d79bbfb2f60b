/*
 * Drives the window's Shell through fake platform ports: FakeWindows lists one top window,
 * FakePresenter records message boxes, and lambdas stand in for showing the window, opening links
 * and the save and open dialogs. Tests act through Events() or StartSearch as the window's
 * controls would, then check the UiModel, the settings file and the SearchRequest the search job
 * captured. Searches run on a background job against a search host where nothing answers; the
 * PageHook observer lets a test hold the job inside a page and check what happens while it runs.
 * Tests that start a search wait for it before the shell is destroyed.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <iterator>

#include "fake_windows.h"
#include "platform/ini/ini_profile.h"
#include "shell/settings_file.h"
#include "support/search_hooks.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

using test::FakePresenter;
using test::FakeWindows;

// Only its address is used, as the listed window's handle; its value is never read.
int mainWindow;
// The same number is given as FakeWindows' first argument and as the listed window's owner.
constexpr std::uint32_t kOwn = 7;

class ShellTest : public ::testing::Test {
  protected:
    // The ports are set in the constructor, before any test calls into the shell; each one records
    // what it was asked, so tests can check the order of steps.
    ShellTest() {
        // An empty chosenFile_ stands for a cancelled dialog, in both the save and the open port.
        shell_.SetPorts({
            .showAndEnableWindow =
                [this] {
                    steps_.push_back("show");
                    visible_ = true;
                },
            .topWindows = &windows_,
            .presenter = &presenter_,
            .saveDialog = [this](const SaveDialogRequest&) { return chosenFile_; },
            .openUrl = [this](const std::string& address) { opened_.push_back(address); },
            .openDialog =
                [this](const OpenDialogRequest& request) {
                    openRequests_.push_back(request);
                    return chosenFile_;
                },
        });
        // Each message box is logged with the log box's text at that moment, so the expected steps
        // show whether the log had been written before each box appeared.
        presenter_.onShow = [this](const MessageRequest& request) {
            steps_.push_back(request.text + "|" + shell_.Ui().EditText(ui::EditField::Log));
        };
    }
    void AddHit(std::string_view price, std::string_view link) {
        // Appends a hit row with only its price and link set.
        shell_.Ui().HitList().AppendRow({.price = std::string(price), .link = std::string(link)});
    }

    test::TempDir program_;
    test::PageHook pageHook_;
    // Nothing listens on port 1 of the loopback host, so every search here ends incomplete; the
    // item host is only used to build item links.
    Shell shell_{{.hosts = {.searchHost = "127.0.0.1:1", .itemHost = "item.example:8080"},
                  .programFolder = program_.path(),
                  .observers = {&pageHook_}}};
    bool visible_ = false;
    // The window's title and class are given as the shell will look them up among the top windows.
    FakeWindows windows_{kOwn, {{&mainWindow, kOwn, "Tovik-京东排名搜索", "MainWindow", true}}};
    FakePresenter presenter_;
    std::vector<std::string> steps_;
    std::string chosenFile_;
    std::vector<std::string> opened_;
    std::vector<OpenDialogRequest> openRequests_;
};

TEST_F(ShellTest, WindowCreatedShowsTheWindowLoadsTheBoxesAndShowsTwoReminders) {
    const auto settings = SettingsPath(program_.path());
    platform::WriteProfileString(settings, "编辑框", "编辑框1", "华为");
    platform::WriteProfileString(settings, "编辑框", "编辑框4", "old><br><log");

    shell_.OnWindowCreated();

    // Show comes first, then the two reminders in order; the empty text after each | shows the log
    // box was still empty when each was shown.
    EXPECT_EQ(steps_,
              (std::vector<std::string>{
                  "show",
                  "京东专用排名查询工具，因浏览器不同，排名将不会那么准确！ 请以IE浏览器为准  |",
                  "请叫我Tovik |",
              }));
    for (const auto& box : presenter_.shown) {
        EXPECT_EQ(box.title, "友情提醒");
        EXPECT_EQ(box.style, 0x40u);  // information icon, OK alone
        EXPECT_EQ(box.owner, &mainWindow);
    }
    EXPECT_EQ(shell_.Ui().EditText(ui::EditField::Keyword), "华为");
    // Pages keeps its preset of 10, since the file set only boxes 1 and 4.
    EXPECT_EQ(shell_.Ui().EditText(ui::EditField::Pages), "10");
}

// A settings file that is a folder (or a FIFO, or too large) no longer takes the window down at
// start-up: the presets stay, the log box says why the file was not read.
TEST_F(ShellTest, ASettingsFileThatIsAFolderIsNamedInTheLogBox) {
    const auto settings = SettingsPath(program_.path());
    // A folder stands where the settings file should be.
    std::filesystem::create_directory(settings);

    shell_.OnWindowCreated();

    EXPECT_EQ(shell_.Ui().EditText(ui::EditField::Keyword), "苹果6s");
    // The log line names the path and ends with CR LF.
    EXPECT_EQ(shell_.Ui().EditText(ui::EditField::Log),
              "设置文件不是普通文件，未读取也不会保存：" + settings.string() + "\r\n");
    // A missing file is not a problem; the presets simply stay.
    EXPECT_EQ(SettingsFileProblem(program_.path() / "none.ini"), "");
    // One byte over kMaxProfileBytes.
    std::ofstream(program_.path() / "big.ini", std::ios::binary)
        << std::string(platform::kMaxProfileBytes + 1, ';');
    EXPECT_EQ(SettingsFileProblem(program_.path() / "big.ini"),
              "设置文件大于 1 MB，未读取也不会保存：" + (program_.path() / "big.ini").string());
}

// The price filter is a view: one list of hits, each click shows those within the boxes' bounds.
TEST_F(ShellTest, FilterButtonShowsTheHitsWithinTheBoundBoxesAndKeepsTheRest) {
    // Prices just inside and just outside 100 and 200, in text forms with and without decimals.
    for (const auto price : {"99.99", "100.00", "150", "200.00", "200.01"})
        AddHit(price, "");
    struct Case {
        const char* low;
        const char* high;
        std::vector<std::string> shown;
        const char* status;
    };
    // Bounds are inclusive: 100 keeps 100.00 and 200 keeps 200.00, while 99.99 and 200.01 fall
    // outside. Each click filters all five rows anew, so a wider range brings back rows a narrower
    // one hid, and a blank or space-only side is left open.
    const Case cases[] = {
        {"100", "180", {"100.00", "150"}, "显示 2 / 5 个"},
        {"100", "200", {"100.00", "150", "200.00"}, "显示 3 / 5 个"},  // wider: back again
        {"", "", {"99.99", "100.00", "150", "200.00", "200.01"}, "显示 5 / 5 个"},
        {"150", " ", {"150", "200.00", "200.01"}, "显示 3 / 5 个"},  // a blank side is open
        {"", "100", {"99.99", "100.00"}, "显示 2 / 5 个"},
        {"300", "400", {}, "显示 0 / 5 个"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.low) + "-" + c.high);
        shell_.Ui().SetEditText(ui::EditField::PriceLow, c.low);
        shell_.Ui().SetEditText(ui::EditField::PriceHigh, c.high);
        shell_.Events().filterClicked();
        std::vector<std::string> shown;
        for (const auto& row : shell_.Ui().HitList().ShownRows())
            shown.push_back(row.price);
        EXPECT_EQ(shown, c.shown);
        // Filtering only hides rows: the list still holds all five.
        EXPECT_EQ(shell_.Ui().HitList().RowCount(), 5);
        // The second status field reports shown over total.
        EXPECT_EQ(shell_.Ui().StatusText(1), c.status);
    }
    // Accepted bounds never raise a message box.
    EXPECT_TRUE(presenter_.shown.empty());

    // Refused bounds change nothing.
    for (const auto& [low, high] : std::vector<std::pair<const char*, const char*>>{
             {"abc", "200"}, {"300", "200"}, {"1e5", ""}}) {
        shell_.Ui().SetEditText(ui::EditField::PriceLow, low);
        shell_.Ui().SetEditText(ui::EditField::PriceHigh, high);
        presenter_.shown.clear();
        shell_.Events().filterClicked();
        ASSERT_EQ(presenter_.shown.size(), 1u) << low << "-" << high;
        EXPECT_EQ(presenter_.shown[0].text, workflow::kBadPrices);
        // Still zero: the last accepted filter, 300 to 400, showed no rows, and a refused click
        // leaves it as it was.
        EXPECT_EQ(shell_.Ui().HitList().ShownRowCount(), 0);
    }
}

TEST_F(ShellTest, SaveWritesTheHitsTheFilterShows) {
    AddHit("50", "1.html");
    AddHit("150", "2.html");
    AddHit("250", "3.html");
    shell_.Ui().SetEditText(ui::EditField::PriceLow, "100");
    shell_.Ui().SetEditText(ui::EditField::PriceHigh, "200");
    shell_.Events().filterClicked();
    chosenFile_ = (program_.path() / "hits.txt").string();
    // Only the row within 100 to 200 is written.
    shell_.Events().saveClicked();
    std::ifstream in(program_.path() / "hits.txt", std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(saved.find("2.html"), std::string::npos);
    EXPECT_EQ(saved.find("1.html"), std::string::npos);
    EXPECT_EQ(saved.find("3.html"), std::string::npos);
}

TEST_F(ShellTest, SaveButtonWritesTheHitsAndTellsTheOutcome) {
    AddHit("1", "1.html");
    // The dialog returns an empty name: no message and no file.
    shell_.Events().saveClicked();  // cancelled
    EXPECT_TRUE(presenter_.shown.empty());
    chosenFile_ = (program_.path() / "hits.txt").string();
    shell_.Events().saveClicked();
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, "数据保存成功：" + (program_.path() / "hits.txt").string());
    // Style 0 is a plain OK box with no icon.
    EXPECT_EQ(presenter_.shown[0].style, 0u);  // OK, no icon
    EXPECT_TRUE(std::filesystem::exists(program_.path() / "hits.txt"));
}

TEST_F(ShellTest, DoubleClickOpensTheItemPageOnTheConfiguredItemHost) {
    AddHit("1", "55.html");
    shell_.Ui().ItemList().AppendRow({.index = 1, .link = "66.html"});
    // With no row selected, double-clicking either list opens nothing.
    shell_.Events().listDoubleClicked(ui::ListId::Hits);
    shell_.Events().listDoubleClicked(ui::ListId::Items);
    EXPECT_TRUE(opened_.empty());  // nothing selected
    shell_.Ui().HitList().SetSelectedRow(0);
    shell_.Events().listDoubleClicked(ui::ListId::Hits);
    shell_.Ui().ItemList().SetSelectedRow(0);
    shell_.Events().listDoubleClicked(ui::ListId::Items);
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://item.example:8080/55.html",
                                                 "https://item.example:8080/66.html"}));
}

TEST_F(ShellTest, SearchButtonSavesTheBoxesAndStartsTheSearch) {
    shell_.Ui().SetEditText(ui::EditField::Pages, "1");
    shell_.Ui().SetEditText(ui::EditField::Log, "line1\r\nline2");
    // searchClicked saves the boxes before starting, so they are in the file once the job is done.
    shell_.Events().searchClicked();
    ASSERT_TRUE(shell_.Search().WaitDone(std::chrono::seconds(120)));
    const auto settings = SettingsPath(program_.path());
    EXPECT_EQ(platform::ReadProfileString(settings, "编辑框", "编辑框3"), "1");
    // The log's line break is stored as the marker.
    EXPECT_EQ(platform::ReadProfileString(settings, "编辑框", "编辑框4"), "line1><br><line2");
    // Nothing answers on the search host: the search says so rather than "not found".
    EXPECT_TRUE(shell_.Ui().StatusText(1).starts_with("结果不完整")) << shell_.Ui().StatusText(1);
    EXPECT_TRUE(shell_.EndOfProgram());
}

TEST_F(ShellTest, EndOfProgramDoesNotWaitForARunningSearch) {
    // The hook below blocks the job inside its first page until release is set; shared_future lets
    // every call wait on the same signal.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> scanned{false};
    pageHook_.onPage = [&](int) {
        scanned = true;
        released.wait();
    };
    shell_.Ui().SetEditText(ui::EditField::Pages, "1");
    shell_.Events().searchClicked();
    // Spins until the job is inside its first page.
    while (!scanned)
        std::this_thread::yield();
    // EndOfProgram returns false at once instead of blocking on the held job.
    EXPECT_FALSE(shell_.EndOfProgram());  // returns while the job is held
    release.set_value();
    ASSERT_TRUE(shell_.Search().WaitDone(std::chrono::seconds(120)));
    EXPECT_TRUE(shell_.EndOfProgram());
}

TEST_F(ShellTest, StopSaysTheSearchIsStoppingUntilItHasStopped) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> scanned{false};
    pageHook_.onPage = [&](int) {
        scanned = true;
        released.wait();
    };
    shell_.Ui().SetEditText(ui::EditField::Pages, "2");
    shell_.Events().searchClicked();
    while (!scanned)
        std::this_thread::yield();
    shell_.Events().stopClicked();  // while the job is held after its first page
    // While the job is held, the status bar says it is stopping.
    EXPECT_EQ(shell_.Ui().StatusText(1), "正在停止...");
    release.set_value();
    ASSERT_TRUE(shell_.Search().WaitDone(std::chrono::seconds(120)));
    // Once the job has ended, the status changes to say it stopped.
    EXPECT_TRUE(shell_.Ui().StatusText(1).starts_with("已停止")) << shell_.Ui().StatusText(1);
    EXPECT_TRUE(shell_.EndOfProgram());
}

TEST_F(ShellTest, ClickCapturesTheSearchDisablesTheButtonUntilTheJobEnds) {
    std::vector<bool> enabled;
    std::mutex mutex;
    // Records each SearchEnabled change; the mutex is there because changes also come from the
    // job's thread.
    shell_.Ui().Subscribe([&](const ui::Change& change) {
        std::lock_guard lock(mutex);
        if (change.kind == ui::Change::Kind::SearchEnabled)
            enabled.push_back(change.flag);
    });
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    pageHook_.onPage = [&](int) { released.wait(); };
    shell_.Ui().SetEditText(ui::EditField::Keyword, "键盘");
    shell_.Ui().SetEditText(ui::EditField::WantedShop, "某店");
    shell_.Ui().SetEditText(ui::EditField::Pages, "1");
    shell_.Ui().SetChecked(false);
    // StartSearch captures the boxes into the job's request when it starts.
    ASSERT_TRUE(shell_.StartSearch());
    // Edits made while the search runs do not reach it, and a second click is refused.
    shell_.Ui().SetEditText(ui::EditField::Keyword, "鼠标");
    shell_.Ui().SetEditText(ui::EditField::WantedShop, "别家");
    shell_.Ui().SetChecked(true);
    // A second start is refused while the first one runs.
    EXPECT_FALSE(shell_.StartSearch());
    release.set_value();
    ASSERT_TRUE(shell_.Search().WaitDone(std::chrono::seconds(120)));
    const SearchRequest request = shell_.Search().Result().request;
    EXPECT_EQ(request.keyword, "键盘");
    EXPECT_EQ(request.wantedShop, "某店");
    EXPECT_EQ(request.pages, 1);
    EXPECT_FALSE(request.stopOnHit);
    EXPECT_EQ(request.hosts.itemHost, "item.example:8080");
    std::lock_guard lock(mutex);
    // Disabled once at the start and enabled once at the end, with no other changes.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

// A cookie value whose presence in the file, the log or the status bar would show that cookies
// leaked.
constexpr std::string_view kSecret = "s3cr3t-Session-Value";

TEST_F(ShellTest, SettingsTabGivesTheSearchItsTimeOutAndCookiesAndOnlyThePathIsSaved) {
    const auto cookieFile = program_ / "cookies.txt";
    std::ofstream(cookieFile, std::ios::binary) << "session=" << kSecret << "; theme=dark\n";
    shell_.Ui().SetEditText(ui::EditField::Pages, "1");
    shell_.Ui().SetEditText(ui::EditField::CookieFile, cookieFile.string());
    // Spaces around the timeout are trimmed, giving 7 seconds.
    shell_.Ui().SetEditText(ui::EditField::TimeoutSeconds, " 7 ");
    ASSERT_TRUE(shell_.StartSearch());
    ASSERT_TRUE(shell_.Search().WaitDone(std::chrono::seconds(120)));
    const SearchRequest request = shell_.Search().Result().request;
    EXPECT_EQ(request.timeout, std::chrono::seconds(7));
    ASSERT_TRUE(request.cookies.has_value());
    std::string sent;
    for (const Cookie& cookie : *request.cookies)
        sent += cookie.name + "=" + cookie.value + "@" + cookie.domain + ";";
    // A one-line cookie file's cookies go to the search host and to the item host.
    const std::string session = "session=" + std::string(kSecret);
    EXPECT_EQ(sent, session + "@127.0.0.1;" + session +
                        "@item.example;theme=dark@127.0.0.1;theme=dark@item.example;");

    const auto settings = SettingsPath(program_.path());
    EXPECT_EQ(platform::ReadProfileString(settings, "编辑框", "编辑框7"), cookieFile.string());
    EXPECT_EQ(platform::ReadProfileString(settings, "编辑框", "编辑框8"), "7");
    // Only the cookie file's path and the timeout are saved; the cookie values reach neither the
    // settings file nor the log nor the status bar.
    EXPECT_EQ(test::ReadFileBytes(settings).find(kSecret), std::string::npos);
    EXPECT_EQ(shell_.Ui().EditText(ui::EditField::Log).find(kSecret), std::string::npos);
    EXPECT_EQ(shell_.Ui().StatusText(1).find(kSecret), std::string::npos);
}

// The optional shop id and product boxes beside the shop's name reach the search trimmed, are
// kept in the settings file, and are refused with the command line's message when not digits.
TEST_F(ShellTest, ShopIdAndProductBoxesReachTheSearchAndAreKept) {
    shell_.Ui().SetEditText(ui::EditField::Pages, "1");
    shell_.Ui().SetEditText(ui::EditField::ShopId, " 1000123 ");
    shell_.Ui().SetEditText(ui::EditField::Sku, "100012043978");
    ASSERT_TRUE(shell_.StartSearch());
    ASSERT_TRUE(shell_.Search().WaitDone(std::chrono::seconds(120)));
    const SearchRequest request = shell_.Search().Result().request;
    // The shop id arrives trimmed of its spaces.
    EXPECT_EQ(request.wantedShopId, "1000123");
    EXPECT_EQ(request.wantedSku, "100012043978");

    ui::UiModel restored;
    LoadEditBoxes(restored, SettingsPath(program_.path()));
    EXPECT_EQ(restored.EditText(ui::EditField::ShopId), "1000123");
    EXPECT_EQ(restored.EditText(ui::EditField::Sku), "100012043978");

    struct Case {
        ui::EditField field;
        std::string text;
        std::string_view message;
    };
    // Letters, a minus sign, letters in the product id and an inner space are each refused with
    // their own message.
    const Case cases[] = {
        {ui::EditField::ShopId, "12a", workflow::kBadShopId},
        {ui::EditField::ShopId, "-5", workflow::kBadShopId},
        {ui::EditField::Sku, "sku1", workflow::kBadSku},
        {ui::EditField::Sku, "1 2", workflow::kBadSku},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both boxes are cleared first, so only the case's box can be at fault.
        shell_.Ui().SetEditText(ui::EditField::ShopId, "");
        shell_.Ui().SetEditText(ui::EditField::Sku, "");
        shell_.Ui().SetEditText(c.field, c.text);
        presenter_.shown.clear();
        EXPECT_FALSE(shell_.StartSearch());
        ASSERT_EQ(presenter_.shown.size(), 1u);
        EXPECT_EQ(presenter_.shown[0].text, c.message);
    }
}

// 清空 empties the hit list and its filter, says so in the status bar; while a search runs it is
// refused with a message and the hits stay.
TEST_F(ShellTest, ClearEmptiesTheHitListButNotWhileASearchRuns) {
    AddHit("150", "/1.html");
    AddHit("250", "/2.html");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    pageHook_.onPage = [&](int) { released.wait(); };
    shell_.Ui().SetEditText(ui::EditField::Pages, "1");
    ASSERT_TRUE(shell_.StartSearch());
    // Refused with a message while the search is held.
    shell_.Events().clearHitsClicked();
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, kClearWhileSearching);
    // The hits stay untouched.
    EXPECT_EQ(shell_.Ui().HitList().RowCount(), 2);
    release.set_value();
    ASSERT_TRUE(shell_.Search().WaitDone(std::chrono::seconds(120)));

    // A filter set directly on the list, then cleared together with the rows.
    shell_.Ui().HitList().SetRowFilter([](const HitRow& hit) { return hit.price == "150"; });
    shell_.Events().clearHitsClicked();
    EXPECT_EQ(shell_.Ui().HitList().RowCount(), 0);
    EXPECT_EQ(shell_.Ui().StatusText(1), kHitsCleared);
    // A 250 hit would be hidden by the old filter, so seeing one row proves the filter went with
    // the rows.
    AddHit("250", "/3.html");  // no filter left over from before
    EXPECT_EQ(shell_.Ui().HitList().ShownRowCount(), 1);
    // The only message box is still the earlier refusal; a successful clear reports in the status
    // bar instead.
    EXPECT_EQ(presenter_.shown.size(), 1u);
}

TEST_F(ShellTest, NoCookieFileMeansNoSessionOfItsOwnAndTheDefaultTimeOut) {
    shell_.Ui().SetEditText(ui::EditField::Pages, "1");
    ASSERT_TRUE(shell_.StartSearch());
    ASSERT_TRUE(shell_.Search().WaitDone(std::chrono::seconds(120)));
    const SearchRequest request = shell_.Search().Result().request;
    // Without a timeout in its box the search uses 30 seconds.
    EXPECT_EQ(request.timeout, std::chrono::seconds(30));
    EXPECT_FALSE(request.cookies.has_value());
}

TEST_F(ShellTest, BadTimeOutOrCookieFileIsRefusedWithAMessage) {
    const auto noCookies = program_ / "empty.txt";
    std::ofstream(noCookies, std::ios::binary) << "# Netscape HTTP Cookie File\n";
    struct Case {
        std::string timeout;
        std::string cookieFile;
        std::string_view message;
    };
    // Timeouts of zero, above 600, not a number, fractional and empty are refused, and so are a
    // missing cookie file, a folder and a file holding only its header line.
    const Case cases[] = {
        {"0", "", workflow::kBadTimeout},
        {"601", "", workflow::kBadTimeout},
        {"abc", "", workflow::kBadTimeout},
        {"1.5", "", workflow::kBadTimeout},
        {"", "", workflow::kBadTimeout},
        {"30", (program_ / "missing.txt").string(), workflow::kBadCookieFile},
        {"30", program_.path().string(), workflow::kBadCookieFile},  // a folder
        {"30", noCookies.string(), workflow::kBadCookieFile},
    };
    shell_.Ui().SetEditText(ui::EditField::Pages, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout + " " + c.cookieFile);
        shell_.Ui().SetEditText(ui::EditField::CookieFile, c.cookieFile);
        shell_.Ui().SetEditText(ui::EditField::TimeoutSeconds, c.timeout);
        presenter_.shown.clear();
        EXPECT_FALSE(shell_.StartSearch());
        ASSERT_EQ(presenter_.shown.size(), 1u);
        EXPECT_EQ(presenter_.shown[0].text, c.message);
        // A refusal leaves no search running and the search button enabled.
        EXPECT_FALSE(shell_.Search().Running());
        EXPECT_TRUE(shell_.Ui().SearchEnabled());
    }
    // Boxes are saved only after the inputs pass their checks, so every refusal leaves no settings
    // file.
    EXPECT_FALSE(std::filesystem::exists(SettingsPath(program_.path())));  // nothing saved
}

TEST_F(ShellTest, CookieFileButtonPutsTheChosenPathInItsBox) {
    chosenFile_ = (program_ / "cookies.txt").string();
    shell_.Events().cookieFileClicked();
    EXPECT_EQ(shell_.Ui().EditText(ui::EditField::CookieFile), chosenFile_);
    ASSERT_EQ(openRequests_.size(), 1u);
    // The open dialog starts in the program folder with the cookie-file title.
    EXPECT_EQ(openRequests_[0].initialFolder, program_.path().string());
    EXPECT_EQ(openRequests_[0].title, kCookieFileDialogTitle);

    chosenFile_.clear();  // cancelled: the box keeps its path
    shell_.Events().cookieFileClicked();
    EXPECT_EQ(shell_.Ui().EditText(ui::EditField::CookieFile), (program_ / "cookies.txt").string());
}

TEST(WindowInputs, ThePageBoxGoesThroughThePageRuleAsTyped) {
    ui::UiModel model;
    // Pages below 1 or above 100, text beyond the number, and an empty box are refused, with 0
    // marking them in the table; surrounding spaces are accepted.
    for (const auto& [text, pages] : std::vector<std::pair<std::string, int>>{{"3", 3},
                                                                              {" 12 ", 12},
                                                                              {"12页", 0},
                                                                              {"0", 0},
                                                                              {"", 0},
                                                                              {"abc", 0},
                                                                              {"-3", 0},
                                                                              {"101", 0}}) {
        model.SetEditText(ui::EditField::Pages, text);
        // WindowInputs passes the box's text to CheckPages, which applies the page rule the
        // command line uses.
        const auto checked = workflow::CheckPages(WindowInputs(model, {}).pages);
        if (pages == 0)
            EXPECT_TRUE(std::holds_alternative<workflow::InputProblem>(checked)) << text;
        else
            EXPECT_EQ(std::get<int>(checked), pages) << text;
    }
}

}  // namespace
}  // namespace jdrank
