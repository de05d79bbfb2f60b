#include <gtest/gtest.h>

#include <QChart>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

#include "demosite/demo_site.h"
#include "gui/rank_chart.h"
#include "gui/schedule_panel.h"
#include "gui/tab_control.h"
#include "gui_fixture.h"
#include "history/csv.h"
#include "history/history_csv.h"
#include "history/history_store.h"
#include "history/watch_rows.h"
#include "list_view_rows.h"
#include "shell/history_tab_layout.h"
#include "shell/settings_file.h"
#include "support/webhook_receiver.h"
#include "zip_entries.h"

namespace jdrank::test {
namespace {

namespace column = history::watch_column;

// The window over the demo site with the history file chosen explicitly, so that demo searches
// are recorded; the pair dialog accepts what it is given and the pause between pairs is none.
class HistoryTabTest : public GuiTest {
  protected:
    void SetUp() override { ASSERT_TRUE(site_.Start()); }

    void StartWithHistory(std::optional<std::filesystem::path> file) {
        session_ = std::make_unique<gui::GuiSession>(gui::GuiSessionOptions{
            .shell = {.hosts = {site_.Host(), site_.Host()},
                      .programFolder = program_.path(),
                      .historyFile = std::move(file),
                      .watchPause = std::chrono::milliseconds(0)},
            .presenter = &presenter_,
            .openUrl = [](const std::string&) {},
            .saveDialog =
                [this](const SaveDialogRequest& request) {
                    saveRequests_.push_back(request);
                    return chosenFile_;
                },
            // The user confirms each typed pair in turn while the dialog refuses them, and
            // cancels when none is left.
            .pairDialog =
                [this](const gui::PairInput& initial, const std::string&,
                       const gui::PairTake& take) {
                    std::vector<gui::PairInput> tries = pairTries_;
                    if (tries.empty())
                        tries.push_back(typedPair_ ? *typedPair_ : initial);
                    pairTries_.clear();
                    for (const auto& typed : tries) {
                        const std::string refused = take(typed);
                        if (refused.empty())
                            return true;
                        refusals_.push_back(refused);
                    }
                    return false;
                },
        });
        session_->Start();
        Window().findChild<gui::TabControl*>("选择夹1")->Bar()->setCurrentIndex(2);
        Settle();
        presenter_.shown.clear();
    }
    std::filesystem::path HistoryFile() const { return program_.path() / "h.sqlite"; }

    gui::HistoryTab& Tab() { return session_->History(); }
    void Click(const char* button) {
        QTest::mouseClick(Tab().Button(button), Qt::LeftButton);
        Settle();
    }
    QString Cell(int row, int col) {
        auto* item = Tab().WatchList()->topLevelItem(row);
        return item ? item->text(col) : QString();
    }
    void AddPair(const std::string& keyword, const std::string& shop) {
        typedPair_ = gui::PairInput{keyword, shop, "2"};
        Click("按钮5");
    }
    // Waits until the search (or the batch) has ended and its runs are in the watch list.
    void WaitForRuns(int rows) {
        ASSERT_TRUE(ProcessEventsUntil([&] {
            if (session_->GetShell().WatchListRunning() || session_->GetShell().Search().Running())
                return false;
            for (int row = 0; row < rows; ++row) {
                if (Cell(row, column::kLastRun).isEmpty())
                    return false;
            }
            return true;
        }));
        Settle();
    }
    void SearchInTheWindow() {
        QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
        WaitForRuns(1);
    }
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    demo::DemoSite site_;
    std::optional<gui::PairInput> typedPair_;
    std::vector<gui::PairInput> pairTries_;
    std::vector<std::string> refusals_;
    std::vector<SaveDialogRequest> saveRequests_;
};

TEST_F(HistoryTabTest, TheThirdTabHoldsTheWatchListItsButtonsAndTheChart) {
    StartWithHistory(HistoryFile());
    auto* tabs = Window().findChild<gui::TabControl*>("选择夹1");
    ASSERT_EQ(tabs->Bar()->count(), 4);
    EXPECT_EQ(tabs->Bar()->tabText(2), "历史");
    auto* list = Tab().WatchList();
    ASSERT_EQ(list->columnCount(), static_cast<int>(kWatchListColumns.size()));
    for (int i = 0; i < list->columnCount(); ++i)
        EXPECT_EQ(list->headerItem()->text(i).toStdString(),
                  kWatchListColumns[static_cast<std::size_t>(i)].title);
    for (const auto& entry : kHistoryControls) {
        auto* control = Window().findChild<QWidget*>(QString::fromUtf8(entry.name.data()));
        ASSERT_NE(control, nullptr) << entry.name;
        EXPECT_TRUE(control->isVisible()) << entry.name;
        EXPECT_EQ(control->geometry(), QRect(entry.left, entry.top, entry.width, entry.height))
            << entry.name;
        if (entry.kind == ControlKind::Button) {
            // 修改, 删除 and 导出所选 wait for a selected pair.
            const bool needsRow =
                entry.name == "按钮6" || entry.name == "按钮7" || entry.name == "按钮9";
            EXPECT_EQ(control->isEnabled(), !needsRow) << entry.name;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(HistoryFile()));
}

TEST_F(HistoryTabTest, AFinishedDemoSearchShowsItsBestRankAndChangeInTheWatchList) {
    StartWithHistory(HistoryFile());
    Click("按钮5");  // the pair of the keyword and shop boxes
    ASSERT_EQ(Tab().WatchList()->topLevelItemCount(), 1);
    EXPECT_EQ(Cell(0, column::kKeyword).toStdString(), Ui().EditText(ui::EditField::Keyword));
    EXPECT_EQ(Cell(0, column::kBestRank), "");

    SearchInTheWindow();
    auto* hits = Window().List(ui::ListId::Hits);
    ASSERT_GT(ViewRowCount(hits), 0);
    // The hit list holds the hits as their lookups ended; the best rank is the lowest.
    int best = INT_MAX;
    for (int row = 0; row < ViewRowCount(hits); ++row)
        best = std::min(best, ViewText(hits, row, 6).toInt());
    EXPECT_EQ(Cell(0, column::kBestRank).toInt(), best);
    EXPECT_EQ(Cell(0, column::kChange), "新");
    EXPECT_EQ(Cell(0, column::kComplete), "是");
    // The shop's name is shown whole: its column widened to fit it.
    QTreeWidget* list = Tab().WatchList();
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return list->columnWidth(column::kShop) >=
               list->fontMetrics().horizontalAdvance(Cell(0, column::kShop));
    }));

    SearchInTheWindow();  // the same rank again: no change
    EXPECT_EQ(Cell(0, column::kChange), "");
    EXPECT_EQ(Cell(0, column::kComplete), "是");
}

TEST_F(HistoryTabTest, RunAllSearchesEveryPairAndABlockedRunIsNeverNotRanked) {
    StartWithHistory(HistoryFile());
    std::vector<std::string> progress;
    const int id = Ui().Subscribe([&progress](const ui::Change& change) {
        if (change.kind == ui::Change::Kind::StatusText && change.index == 0)
            progress.push_back(change.text);
    });
    AddPair(std::string(presets::kKeyword), std::string(presets::kShop));
    AddPair(std::string(presets::kKeyword), "无此店");
    ASSERT_EQ(Tab().WatchList()->topLevelItemCount(), 2);

    Click("按钮8");
    WaitForRuns(2);
    const std::string pair = std::string(presets::kKeyword) + " / ";
    EXPECT_EQ(progress, (std::vector<std::string>{"1/2 " + pair + std::string(presets::kShop),
                                                  "2/2 " + pair + "无此店", "状态："}));
    EXPECT_EQ(Window().StatusPart(0)->text(), "状态：");
    EXPECT_EQ(Cell(0, column::kChange), "新");
    EXPECT_EQ(Cell(1, column::kChange), "未上榜");
    EXPECT_EQ(Cell(1, column::kBestRank), "");

    // A login wall ends the batch after its first pair, which every later pair would meet too;
    // the status bar says so.
    site_.SetFault(demo::DemoFault::Login);
    const QString firstRun = Cell(1, column::kLastRun);
    Click("按钮8");
    const QString ended = "网站要求登录，批量任务在第 1/2 组后停止，其余 1 组未运行";
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return !session_->GetShell().WatchListRunning() && Cell(0, column::kComplete) == "否" &&
               Window().StatusPart(0)->text() == ended;
    }));
    EXPECT_EQ(Cell(0, column::kChange), "");
    EXPECT_EQ(Cell(0, column::kBestRank), "");
    EXPECT_EQ(Cell(1, column::kLastRun), firstRun);  // not searched again
    Ui().Unsubscribe(id);
}

TEST_F(HistoryTabTest, TheChartDrawsTheSelectedPairsRanksWithRankOneOnTop) {
    StartWithHistory(HistoryFile());
    Click("按钮5");
    SearchInTheWindow();
    site_.SetFault(demo::DemoFault::Login);
    SearchInTheWindow();
    site_.SetFault(demo::DemoFault::None);
    SearchInTheWindow();

    Tab().WatchList()->topLevelItem(0)->setSelected(true);
    Settle();
    QChart* chart = Tab().Chart()->chart();
    std::vector<QLineSeries*> lines;
    for (auto* series : chart->series()) {
        if (series->type() == QAbstractSeries::SeriesTypeLine)
            lines.push_back(static_cast<QLineSeries*>(series));
    }
    // Two runs with ranks around a blocked one: one single-point line per rank and run.
    // Two runs with ranks around a blocked one: each rank is two one-point lines, never one
    // line through the blocked run. The demo hit may be an ad, which has no organic rank.
    const bool organic = !Cell(0, column::kBestOrganicRank).isEmpty();
    ASSERT_EQ(lines.size(), organic ? 4u : 2u);
    const int rank = Cell(0, column::kBestRank).toInt();
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(lines[i]->count(), 1) << i;
        EXPECT_EQ(lines[i]->at(0).y(), rank) << i;
    }
    EXPECT_LT(lines[0]->at(0).x(), lines[1]->at(0).x());
    const auto axes = chart->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    EXPECT_TRUE(static_cast<QValueAxis*>(axes.front())->isReverse());
    EXPECT_EQ(static_cast<QValueAxis*>(axes.front())->min(), 1);
}

TEST_F(HistoryTabTest, TheCompetitorViewListsTheShopsOfTheSelectedPairsLatestCompleteRun) {
    StartWithHistory(HistoryFile());
    Click("按钮5");
    SearchInTheWindow();
    auto* list = Tab().CompetitorList();
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(list->columnCount(), static_cast<int>(kCompetitorColumns.size()));
    Tab().WatchList()->topLevelItem(0)->setSelected(true);
    Click("按钮20");
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(Tab().Chart()->isVisible());
    ASSERT_GT(list->topLevelItemCount(), 1);
    int wanted = 0;
    int previousRank = 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const auto* item = list->topLevelItem(row);
        if (item->text(0).startsWith(QStringLiteral("★ ")))
            ++wanted;
        const int rank = item->text(1).toInt();
        if (rank > 0) {
            EXPECT_GT(rank, previousRank) << row;  // ordered by best rank
            previousRank = rank;
        }
    }
    EXPECT_EQ(wanted, 1);
    // Below the table, the chart of the five best shops other than the wanted one, then the
    // wanted shop; the table names each in its line's colour.
    EXPECT_TRUE(Tab().CompetitorChart()->isVisible());
    QStringList shops;
    QString wantedShop;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QString shop = list->topLevelItem(row)->text(0);
        if (shop.startsWith(QStringLiteral("★ ")))
            wantedShop = shop.mid(2);
        else if (shops.size() < 5)
            shops << shop;
    }
    shops << wantedShop;
    EXPECT_EQ(Tab().CompetitorChart()->LineNames(), shops);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const auto* item = list->topLevelItem(row);
        const QString shop =
            item->text(0).startsWith(QStringLiteral("★ ")) ? item->text(0).mid(2) : item->text(0);
        const int line = static_cast<int>(shops.indexOf(shop));
        if (line < 0)
            continue;
        EXPECT_EQ(
            item->foreground(0).color(),
            gui::RankChart::ShopColour(static_cast<std::size_t>(line), line == shops.size() - 1))
            << row;
    }
    Click("按钮20");
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(Tab().CompetitorChart()->isVisible());
    EXPECT_TRUE(Tab().Chart()->isVisible());
}

// A watched pair blocked by the login wall raises one alert: the log box, the tray and the
// webhook set in 设置 get it; the address's token is never shown.
TEST_F(HistoryTabTest, ABlockedRunOfAWatchedPairRaisesAnAlertEverywhere) {
    Receiver receiver({});
    StartWithHistory(HistoryFile());
    QLineEdit* webhook = session_->Alerts().Webhook();
    webhook->setText(QString::fromStdString(receiver.Url()));
    emit webhook->editingFinished();
    Click("按钮5");
    site_.SetFault(demo::DemoFault::Login);
    SearchInTheWindow();
    site_.SetFault(demo::DemoFault::None);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !session_->Alerts().Shown().isEmpty(); }));
    EXPECT_EQ(session_->Alerts().Shown().size(), 1);
    EXPECT_TRUE(session_->Alerts().Shown().front().contains(QStringLiteral("需要登录")));
    const std::string log = Ui().EditText(ui::EditField::Log);
    EXPECT_NE(log.find("提醒："), std::string::npos) << log;
    EXPECT_NE(log.find("提醒 Webhook：http://127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(log.find(kSecret), std::string::npos) << log;
    ASSERT_EQ(receiver.Bodies().size(), 1u);
    EXPECT_NE(receiver.Bodies()[0].find("\"kind\":\"blocked\""), std::string::npos);
}

// The alerts sent are listed in 历史 (提醒记录, in the chart's place): time, pair, whether the
// webhook took it, and the text; the list is there again after a restart. 竞品 and 提醒记录 take
// turns.
TEST_F(HistoryTabTest, TheAlertListShowsTheLastAlertsSentAndIsKept) {
    Receiver receiver({});
    StartWithHistory(HistoryFile());
    QLineEdit* webhook = session_->Alerts().Webhook();
    webhook->setText(QString::fromStdString(receiver.Url()));
    emit webhook->editingFinished();
    Click("按钮5");
    site_.SetFault(demo::DemoFault::Login);
    SearchInTheWindow();
    site_.SetFault(demo::DemoFault::None);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !session_->Alerts().Shown().isEmpty(); }));

    QTreeWidget* alerts = Tab().AlertList();
    EXPECT_FALSE(alerts->isVisible());
    Click("按钮21");
    EXPECT_TRUE(alerts->isVisible());
    EXPECT_FALSE(Tab().Chart()->isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] { return alerts->topLevelItemCount() == 1; }));
    const auto expectRow = [&] {
        QTreeWidgetItem* row = alerts->topLevelItem(0);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(QDateTime::fromString(row->text(0), "yyyy-MM-dd HH:mm:ss").isValid())
            << row->text(0).toStdString();
        EXPECT_EQ(row->text(1), "苹果6s");
        EXPECT_EQ(row->text(2), "Qarvo数码专营店");
        EXPECT_EQ(row->text(3), "已送达");
        EXPECT_EQ(row->text(4), session_->Alerts().Shown().front());
        EXPECT_TRUE(row->text(4).contains(QStringLiteral("需要登录")));
    };
    expectRow();

    Click("按钮20");  // 竞品 takes the place, and back to the chart
    EXPECT_FALSE(alerts->isVisible());
    EXPECT_FALSE(Tab().Button("按钮21")->isChecked());
    EXPECT_TRUE(Tab().CompetitorList()->isVisible());
    Click("按钮20");
    EXPECT_TRUE(Tab().Chart()->isVisible());

    session_->End();
    session_.reset();
    StartWithHistory(HistoryFile());
    Click("按钮21");
    ASSERT_EQ(Tab().AlertList()->topLevelItemCount(), 1);
    alerts = Tab().AlertList();
    QTreeWidgetItem* row = alerts->topLevelItem(0);
    EXPECT_EQ(row->text(3), "已送达");
    EXPECT_TRUE(row->text(4).contains(QStringLiteral("需要登录")));
    EXPECT_EQ(ReadFile(SettingsPath(program_.path())).find(kSecret), std::string::npos);
}

// 定时运行 with a clock of the test's own: the due tick runs the watch list once, a tick while
// it runs starts nothing, and the status bar shows the next run time.
TEST_F(HistoryTabTest, TheScheduleRunsTheWatchListWhenDueAndNeverTwice) {
    StartWithHistory(HistoryFile());
    EXPECT_TRUE(session_->Schedule().Enabled()->isVisible());
    Click("按钮5");
    Settle();
    RunSchedule::TimePoint now = std::chrono::system_clock::now();
    QWidget page;
    QStatusBar bar;
    gui::SchedulePanel panel(
        &page, &bar, session_->GetShell(), [&now] { return now; },
        [](std::chrono::seconds most) { return most; });
    panel.Hours()->setText("1");
    panel.Enabled()->setChecked(true);
    const auto due = panel.Schedule().Due();
    ASSERT_TRUE(due);
    EXPECT_GT(*due, now);
    EXPECT_LE(*due, now + std::chrono::minutes(70));
    EXPECT_EQ(panel.NextRun()->text().toStdString(), "下次定时运行：" + ScheduleTimeText(*due));

    now = *due - std::chrono::seconds(1);
    panel.Tick();
    EXPECT_FALSE(session_->GetShell().WatchListRunning());
    site_.SetLatency(std::chrono::milliseconds(300));
    now = *due;
    panel.Tick();
    EXPECT_TRUE(session_->GetShell().WatchListRunning());
    const auto next = panel.Schedule().Due();
    ASSERT_TRUE(next);
    EXPECT_GT(*next, *due);
    now = *next;  // the next one is due while the first still runs
    panel.Tick();
    EXPECT_GT(*panel.Schedule().Due(), *next);
    site_.SetLatency(std::chrono::milliseconds(0));
    WaitForRuns(1);
    const auto runs = history::HistoryStore::Open(HistoryFile().string())->Runs();
    EXPECT_EQ(runs->size(), 1u);
}

TEST_F(HistoryTabTest, ExportWritesACsvFileWithABom) {
    StartWithHistory(HistoryFile());
    Click("按钮5");
    SearchInTheWindow();
    chosenFile_ = (program_.path() / "all.csv").string();
    Click("按钮10");
    const std::string all = ReadFile(chosenFile_);
    EXPECT_TRUE(all.starts_with(std::string(history::kUtf8Bom) +
                                std::string(history::kHistoryHeader) + "\r\n"))
        << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2);
    ASSERT_FALSE(presenter_.shown.empty());
    EXPECT_EQ(presenter_.shown.back().text, "导出成功：" + chosenFile_);

    chosenFile_ = (program_.path() / "one.csv").string();
    EXPECT_FALSE(Tab().Button("按钮9")->isEnabled());  // nothing selected
    Click("按钮9");
    EXPECT_FALSE(std::filesystem::exists(chosenFile_));
    Tab().WatchList()->topLevelItem(0)->setSelected(true);
    Click("按钮9");
    EXPECT_EQ(ReadFile(chosenFile_), all);
}

// 导出 offers an Excel workbook beside the CSV file: the command line's history sheet, with
// Chinese headers and the full item addresses on the window's item host; a bare name becomes a
// CSV file; the next export opens where the last one went.
TEST_F(HistoryTabTest, ExportOffersAWorkbookAndRemembersTheFolder) {
    StartWithHistory(HistoryFile());
    Click("按钮5");
    SearchInTheWindow();
    std::filesystem::create_directories(program_.path() / "导出");
    chosenFile_ = (program_.path() / "导出" / "历史.xlsx").string();
    Tab().WatchList()->topLevelItem(0)->setSelected(true);
    Click("按钮9");
    ASSERT_EQ(saveRequests_.size(), 1u);
    EXPECT_EQ(saveRequests_[0].filter,
              "CSV文件(*.csv)|*.csv|Excel 工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*");
    EXPECT_EQ(saveRequests_[0].initialFolder, program_.path().string());
    ASSERT_FALSE(presenter_.shown.empty());
    EXPECT_EQ(presenter_.shown.back().text, "导出成功：" + chosenFile_);
    const auto entries = ZipEntries(ReadFile(chosenFile_));
    ASSERT_TRUE(entries.contains("xl/sharedStrings.xml"));
    const std::string& strings = entries.at("xl/sharedStrings.xml");
    for (const std::string& text :
         {std::string("时间"), std::string("自然排名"), std::string("商品地址"),
          std::string("苹果6s"), "http://" + site_.Host() + "/"})
        EXPECT_NE(strings.find(text), std::string::npos) << text;

    chosenFile_ = (program_.path() / "导出" / "bare").string();
    Click("按钮10");
    ASSERT_EQ(saveRequests_.size(), 2u);
    EXPECT_EQ(saveRequests_[1].initialFolder, (program_.path() / "导出").string());
    EXPECT_TRUE(ReadFile(chosenFile_ + ".csv").starts_with(history::kUtf8Bom));
    EXPECT_EQ(presenter_.shown.back().text, "导出成功：" + chosenFile_ + ".csv");
}

// Another program (a batch on the command line) records a run: the shown tab picks it up by
// itself, without a click or a search of the window.
TEST_F(HistoryTabTest, RunsRecordedByAnotherProgramAppearWhileTheTabIsShown) {
    StartWithHistory(HistoryFile());
    Click("按钮5");
    ASSERT_EQ(Tab().WatchList()->topLevelItemCount(), 1);
    ASSERT_EQ(Cell(0, column::kLastRun), "");
    {
        auto other = history::HistoryStore::Open(HistoryFile().string());
        ASSERT_TRUE(other.ok());
        const history::UnixMs now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
        const std::string shop(presets::kShop);
        const history::RunRecord run{
            .startedAt = now,
            .finishedAt = now,
            .keyword = std::string(presets::kKeyword),
            .shop = shop,
            .pagesAsked = 1,
            .complete = true,
            .pages = {{.page = 1, .status = "ok", .attempts = 1, .products = 1}},
            .items = {{.rank = 7,
                       .page = 1,
                       .position = 7,
                       .organicRank = 7,
                       .hit = true,
                       .shop = shop,
                       .shopStatus = "ok"}}};
        ASSERT_TRUE(other->Record(run).ok());
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Cell(0, column::kLastRun).isEmpty(); },
                                   10 * gui::HistoryTab::kRefreshMilliseconds));
    EXPECT_EQ(Cell(0, column::kBestRank), "7");
}

// 修改, 删除 and 导出所选 wait for a selection; 删除 asks first and removes only on 是.
TEST_F(HistoryTabTest, RemoveAsksFirstAndTheRowButtonsWaitForASelection) {
    StartWithHistory(HistoryFile());
    AddPair("苹果6s", "店甲");
    AddPair("苹果6s", "店乙");
    ASSERT_EQ(Tab().WatchList()->topLevelItemCount(), 2);
    for (const char* name : {"按钮6", "按钮7", "按钮9"})
        EXPECT_FALSE(Tab().Button(name)->isEnabled()) << name;
    auto* first = Tab().WatchList()->findItems("店甲", Qt::MatchExactly, column::kShop).front();
    first->setSelected(true);
    Settle();
    for (const char* name : {"按钮6", "按钮7", "按钮9"})
        EXPECT_TRUE(Tab().Button(name)->isEnabled()) << name;

    presenter_.answer = MessageButton::No;
    Click("按钮7");
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, gui::RemoveQuestion({"苹果6s", "店甲", 2}));
    EXPECT_EQ(presenter_.shown[0].style, message_style::kYesNo | message_style::kIconQuestion);
    EXPECT_EQ(Tab().WatchList()->topLevelItemCount(), 2);

    presenter_.answer = MessageButton::Yes;
    Click("按钮7");
    ASSERT_EQ(Tab().WatchList()->topLevelItemCount(), 1);
    EXPECT_EQ(Cell(0, column::kShop), "店乙");
    for (const char* name : {"按钮6", "按钮7", "按钮9"})
        EXPECT_FALSE(Tab().Button(name)->isEnabled()) << name;
}

// A refused pair leaves the dialog open for another try; a pair the list holds says so.
TEST_F(HistoryTabTest, ARefusedOrDuplicatePairKeepsTheDialogAskingAndSaysWhy) {
    StartWithHistory(HistoryFile());
    AddPair("苹果6s", "店甲");
    pairTries_ = {{"", "店乙", "2"}, {"苹果6s", "店甲", "3"}, {"苹果6s", "店乙", "2"}};
    Click("按钮5");
    ASSERT_EQ(refusals_.size(), 2u);
    EXPECT_FALSE(refusals_[0].empty());
    EXPECT_EQ(refusals_[1], "监控列表中已有这一对：苹果6s / 店甲");
    EXPECT_EQ(Tab().WatchList()->topLevelItemCount(), 2);
    EXPECT_TRUE(presenter_.shown.empty());  // said in the dialog, not in a box after it
}

// While no pair is selected the tab says where the window records.
TEST_F(HistoryTabTest, TheTabSaysWhereTheWindowRecords) {
    StartWithHistory(HistoryFile());
    const QString title = Tab().Chart()->chart()->title();
    EXPECT_TRUE(title.contains(QString::fromStdString(HistoryFile().string())))
        << title.toStdString();
    EXPECT_EQ(title.toStdString(), HistoryLocationText(HistoryFile()));
}

TEST_F(HistoryTabTest, DemoSearchesAreNotRecordedWithoutAChosenFile) {
    StartWithHistory(std::nullopt);
    EXPECT_FALSE(Tab().Button("按钮5")->isEnabled());
    // The tab says why, where a usual start records, and how to record a demo too.
    const std::string usual = (program_.path() / "data" / "history.sqlite").string();
    EXPECT_EQ(Tab().Chart()->chart()->title().toStdString(),
              HistoryOffText(program_.path() / "data" / "history.sqlite"));
    EXPECT_NE(HistoryOffText(usual).find(usual), std::string::npos);
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Window().StatusPart(1)->text().startsWith("任务完成") &&
               !session_->GetShell().Search().Running();
    }));
    EXPECT_EQ(Tab().WatchList()->topLevelItemCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(program_.path() / "data" / "history.sqlite"));
}

TEST_F(HistoryTabTest, AStoreThatCannotBeOpenedIsReportedAndTheSearchStillRuns) {
    StartWithHistory(program_.path() / "no such folder" / "h.sqlite");
    EXPECT_NE(Ui().EditText(ui::EditField::Log).find("历史记录无法打开"), std::string::npos);
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Window().StatusPart(1)->text().startsWith("任务完成") &&
               !session_->GetShell().Search().Running();
    }));
    EXPECT_GT(ViewRowCount(Window().List(ui::ListId::Hits)), 0);
    EXPECT_NE(Ui().EditText(ui::EditField::Log).find(std::string(kNotRecorded)), std::string::npos);
}

}  // namespace
}  // namespace jdrank::test
