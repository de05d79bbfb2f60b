// Renders the window's 历史 tab offscreen over two weeks of made-up runs of three pairs and saves
// it as a PNG: the README's pictures of the tab, with its chart or, given --competitors, its 竞品
// view. Usage: history_screenshot OUTPUT.png [--competitors]
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "../shell/fake_windows.h"
#include "gui/gui_session.h"
#include "gui/qt_test_app.h"
#include "gui/tab_control.h"
#include "history/history_store.h"
#include "support/temp_dir.h"

namespace {

using jdrank::history::RunRecord;

constexpr std::int64_t kDay = 24 * 3600 * 1000LL;

// Rival shops, each around a rank of its own that moves a little from day to day.
struct Rival {
    const char* shop;
    int rank;
};
constexpr Rival kRivals[] = {{"数码先锋旗舰店", 1},  {"极客电子专营店", 3}, {"优品手机官方店", 6},
                             {"星辰数码专营店", 10}, {"火山3C旗舰店", 14},  {"蓝海通讯专营店", 21}};

void AddRivals(RunRecord& run, int day) {
    for (int i = 0; i < static_cast<int>(std::size(kRivals)); ++i) {
        const int rank = kRivals[i].rank + (day * (i + 2)) % 4;
        run.items.push_back({.rank = rank,
                             .page = (rank - 1) / 60 + 1,
                             .position = (rank - 1) % 60 + 1,
                             .organicRank = rank,
                             .shop = kRivals[i].shop,
                             .shopStatus = "ok",
                             .name = run.keyword});
    }
}

// A run of `pair` on `day` whose wanted shop's best hit is at `rank` (organic `organic`); no
// rank: not found; incomplete: blocked on page 2.
RunRecord Run(const char* keyword, const char* shop, std::int64_t start, int day,
              std::optional<int> rank, std::optional<int> organic, bool complete = true) {
    RunRecord run{.startedAt = start + day * kDay,
                  .finishedAt = start + day * kDay + 40000,
                  .keyword = keyword,
                  .shop = shop,
                  .pagesAsked = 5,
                  .stopOnHit = true,
                  .complete = complete};
    run.pages.push_back({1, "ok", "", 2, 60});
    if (!complete)
        run.pages.push_back({2, "blocked", "verify", 2, 0});
    if (rank)
        run.items.push_back({.rank = *rank,
                             .page = (*rank - 1) / 60 + 1,
                             .position = (*rank - 1) % 60 + 1,
                             .organicRank = organic,
                             .ad = !organic,
                             .hit = true,
                             .shop = shop,
                             .shopStatus = "ok",
                             .name = keyword});
    if (complete)
        AddRivals(run, day);
    return run;
}

bool FillStore(const std::string& file) {
    auto store = jdrank::history::HistoryStore::Open(file);
    if (!store)
        return false;
    const std::int64_t start = 1765526400000LL;  // two weeks before the pictures' day
    const int ranks[] = {18, 15, 15, 12, 9, 0, 8, 7, 7, 6, 9, 5, 4, 3};
    for (int day = 0; day < 14; ++day) {
        const int rank = ranks[day];
        store->Record(
            rank ? Run("苹果6s", "Qarvo数码专营店", start, day, rank, rank + 2)
                 : Run("苹果6s", "Qarvo数码专营店", start, day, std::nullopt, std::nullopt, false));
        store->Record(Run("蓝牙耳机", "Qarvo数码专营店", start, day,
                          day < 10 ? std::optional(30 + day) : std::nullopt,
                          day < 10 ? std::optional(28 + day) : std::nullopt));
        store->Record(Run("充电宝", "声浪旗舰店", start, day, 2, 1 + day % 2));
    }
    store->Watch({"苹果6s", "Qarvo数码专营店", 5});
    store->Watch({"蓝牙耳机", "Qarvo数码专营店", 5});
    store->Watch({"充电宝", "声浪旗舰店", 5});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool competitors = argc == 3 && std::string_view(argv[2]) == "--competitors";
    if (argc != 2 && !competitors) {
        std::fprintf(stderr, "usage: history_screenshot OUTPUT.png [--competitors]\n");
        return 2;
    }
    jdrank::test::QtApp();
    jdrank::test::TempDir program;
    const auto file = program.path() / "history.sqlite";
    if (!FillStore(file.string()))
        return 1;
    jdrank::test::FakePresenter presenter;
    jdrank::gui::GuiSession session(
        {.shell = {.hosts = {}, .programFolder = program.path(), .historyFile = file},
         .presenter = &presenter});
    session.Start();
    session.Window().findChild<jdrank::gui::TabControl*>("选择夹1")->Bar()->setCurrentIndex(2);
    session.History().WatchList()->topLevelItem(0)->setSelected(true);
    if (competitors)
        session.History().Button("按钮20")->click();
    jdrank::test::ProcessEventsUntil([] { return false; }, 300);
    const bool saved = session.Window().grab().toImage().save(argv[1]);
    session.End();
    return saved ? 0 : 1;
}
