#include <gtest/gtest.h>

#include <mutex>

#include "demosite/demo_site.h"
#include "history/history_store.h"
#include "history/watch_rows.h"
#include "shell/shell.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

// The shell over the demo site with a history file: its watch list batch and the recording of
// its searches, without a window.
class WatchListShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(site_.Start());
        shell_ = std::make_unique<Shell>(ShellOptions{.hosts = {site_.Host(), site_.Host()},
                                                      .programFolder = program_.path(),
                                                      .historyFile = File(),
                                                      .watchPause = std::chrono::milliseconds(1)});
        shell_->Ui().Subscribe([this](const ui::Change& change) {
            std::lock_guard lock(mutex_);
            if (change.kind == ui::Change::Kind::StatusText && change.index == 0)
                progress_.push_back(change.text);
            if (change.kind == ui::Change::Kind::SearchEnabled)
                searchEnabled_.push_back(change.flag);
        });
    }
    void TearDown() override {
        shell_->Search().WaitDone(std::chrono::seconds(60));
        EXPECT_TRUE(shell_->EndOfProgram());
    }
    std::filesystem::path File() const { return program_.path() / "history.sqlite"; }
    void WaitForBatch() {
        for (int i = 0; i < 6000 && shell_->WatchListRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(shell_->WatchListRunning());
    }

    test::TempDir program_;
    demo::DemoSite site_;
    std::unique_ptr<Shell> shell_;
    std::mutex mutex_;
    std::vector<std::string> progress_;
    std::vector<bool> searchEnabled_;
};

TEST_F(WatchListShellTest, RunWatchListSearchesAndRecordsEveryPairInTurn) {
    auto& history = shell_->History();
    ASSERT_TRUE(history.Add("苹果6s", "Qarvo数码专营店", "1").ok());
    ASSERT_TRUE(history.Add("苹果6s", "无此店", "1").ok());
    ASSERT_TRUE(history.Add("手机", "Qarvo数码专营店", "1").ok());
    ASSERT_TRUE(shell_->RunWatchList());
    EXPECT_FALSE(shell_->RunWatchList());  // one batch at a time
    EXPECT_FALSE(shell_->StartSearch());   // and no window search beside it
    WaitForBatch();
    {
        std::lock_guard lock(mutex_);
        EXPECT_EQ(progress_,
                  (std::vector<std::string>{"1/3 苹果6s / Qarvo数码专营店", "2/3 苹果6s / 无此店",
                                            "3/3 手机 / Qarvo数码专营店", "状态："}));
        // 搜索 stays disabled from the first search to the batch's end, pauses included.
        EXPECT_EQ(searchEnabled_, (std::vector<bool>{false, false, false, true}));
    }
    auto store = history::HistoryStore::Open(File().string());
    ASSERT_TRUE(store.ok());
    const auto runs = store->Runs();
    ASSERT_EQ(runs->size(), 3u);
    EXPECT_EQ((*runs)[0].keyword + "/" + (*runs)[0].shop, "苹果6s/Qarvo数码专营店");
    EXPECT_EQ((*runs)[1].shop, "无此店");
    EXPECT_EQ((*runs)[2].keyword, "手机");
    ASSERT_TRUE(history.Refresh().ok());
    EXPECT_EQ(history.Rows()[1].change, "未上榜");
}

TEST_F(WatchListShellTest, StopEndsTheBatchWithItsSearch) {
    site_.SetLatency(std::chrono::milliseconds(200));
    ASSERT_TRUE(shell_->History().Add("苹果6s", "无此店", "5").ok());
    ASSERT_TRUE(shell_->History().Add("手机", "无此店", "5").ok());
    ASSERT_TRUE(shell_->RunWatchList());
    for (int i = 0; i < 6000 && !shell_->Search().Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    shell_->Events().stopClicked();
    WaitForBatch();
    auto store = history::HistoryStore::Open(File().string());
    const auto runs = store->Runs();
    ASSERT_EQ(runs->size(), 1u);  // the second pair never ran
    EXPECT_FALSE((*runs)[0].complete);
}

TEST_F(WatchListShellTest, APairTheListHoldsIsRefusedAndSaysSo) {
    auto& history = shell_->History();
    ASSERT_TRUE(history.Add("苹果6s", "Qarvo数码专营店", "2").ok());
    ASSERT_TRUE(history.Add("手机", "Qarvo数码专营店", "2").ok());
    const std::string duplicate = "监控列表中已有这一对：苹果6s / Qarvo数码专营店";
    const auto added = history.Add("苹果6s", "Qarvo数码专营店", "5");
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), duplicate);
    const auto edited = history.Edit(1, "苹果6s", "Qarvo数码专营店", "2");
    ASSERT_FALSE(edited.ok());
    EXPECT_EQ(edited.error(), duplicate);
    EXPECT_TRUE(history.Edit(0, "苹果6s", "Qarvo数码专营店", "7").ok());  // its own row: fine
    ASSERT_EQ(history.Rows().size(), 2u);
    EXPECT_EQ(history.Rows()[0].entry.pair.pages, 7);
    EXPECT_EQ(history.Rows()[1].entry.pair.keyword, "手机");
}

// A search from the window is recorded and listed in 历史 although its pair is not watched;
// 加入监控 puts it on the watch list. Names typed with blanks around them are the same pair.
TEST_F(WatchListShellTest, WindowSearchesAppearInTheHistoryAndCanBeWatched) {
    shell_->Ui().SetEditText(ui::EditField::Keyword, " 苹果6s ");
    shell_->Ui().SetEditText(ui::EditField::WantedShop, "\tQarvo数码专营店 ");
    shell_->Ui().SetEditText(ui::EditField::Pages, "1");
    ASSERT_TRUE(shell_->StartSearch());
    ASSERT_TRUE(shell_->Search().WaitDone(std::chrono::seconds(60)));
    auto& history = shell_->History();
    for (int i = 0; i < 500 && history.Rows().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(history.Refresh().ok());
    }
    ASSERT_EQ(history.Rows().size(), 1u);
    EXPECT_FALSE(history.Watched(0));
    EXPECT_EQ(history.Rows()[0].entry.pair, (history::WatchPair{"苹果6s", "Qarvo数码专营店", 1}));
    EXPECT_EQ(history.Cells(0)[history::watch_column::kPages], "1 未监控");
    EXPECT_FALSE(history.Cells(0)[history::watch_column::kBestRank].empty());
    EXPECT_FALSE(history.Remove(0).ok());  // only watched pairs are removed
    ASSERT_TRUE(history.WatchRow(0).ok());
    ASSERT_EQ(history.Rows().size(), 1u);
    EXPECT_TRUE(history.Watched(0));
    EXPECT_EQ(history.Cells(0)[history::watch_column::kPages], "1");
    // A blank pair typed in the dialog is refused with the one message.
    EXPECT_EQ(history.Add("  ", "店", "1").error(), "关键词不能为空");
    EXPECT_EQ(history.Add("k", "\xE3\x80\x80", "1").error(), "店铺名称不能为空");
}

// A pair watched with its own region is another pair than the same keyword and shop of the
// default region; 全部运行 searches it in its region, and each row shows its own runs.
TEST_F(WatchListShellTest, APairsOwnRegionShopIdAndSkuGoWithIt) {
    auto& history = shell_->History();
    const PairInput guangzhou{
        .keyword = "苹果6s", .shop = "Qarvo数码专营店", .pages = "1", .region = " 19-1601-3633-0 "};
    ASSERT_TRUE(history.Add(guangzhou).ok());
    ASSERT_TRUE(history.Add("苹果6s", "Qarvo数码专营店", "1").ok());
    EXPECT_EQ(history.Add(guangzhou).error(),
              "监控列表中已有这一对：苹果6s / Qarvo数码专营店（配送地区 19-1601-3633-0）");
    PairInput bad = guangzhou;
    bad.sku = "12a";
    EXPECT_EQ(history.Add(bad).error(), "商品编号 (SKU) 必须是数字，而不是 \"12a\"");
    // An edit from the old three boxes keeps the row's region.
    ASSERT_TRUE(history.Edit(0, "苹果6s", "Qarvo数码专营店", "1").ok());
    EXPECT_EQ(history.Rows()[0].entry.pair.region, "19-1601-3633-0");
    EXPECT_EQ(InputOf(history.Rows()[0].entry.pair).region, "19-1601-3633-0");

    ASSERT_TRUE(shell_->RunWatchList());
    WaitForBatch();
    auto store = history::HistoryStore::Open(File().string());
    ASSERT_TRUE(store.ok());
    const auto runs = store->Runs();
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ((*runs)[0].region, "19-1601-3633-0");
    EXPECT_EQ((*runs)[1].region, "");
    ASSERT_TRUE(history.Refresh().ok());
    ASSERT_EQ(history.Rows().size(), 2u);
    EXPECT_EQ(history.Rows()[0].latest->id, (*runs)[0].id);
    EXPECT_EQ(history.Rows()[1].latest->id, (*runs)[1].id);
    EXPECT_EQ(history.Cells(0)[history::watch_column::kRegion], "19-1601-3633-0");
    EXPECT_EQ(history.RowOf({"苹果6s", "Qarvo数码专营店", 9, "19-1601-3633-0"}), 0);
}

TEST_F(WatchListShellTest, AnEmptyWatchListRunsNothing) {
    EXPECT_FALSE(shell_->RunWatchList());
    EXPECT_FALSE(shell_->WatchListRunning());
}

}  // namespace
}  // namespace jdrank
