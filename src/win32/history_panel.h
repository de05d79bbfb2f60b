#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/alert_dispatch.h"
#include "shell/schedule_control.h"
#include "shell/shell.h"
#include "win32/pair_dialog.h"
#include "win32/rank_chart.h"
#include "win32/result_list.h"

namespace jdrank::win32 {

class MainWindow;

// The 历史 tab of the Win32 window: the watch list with 添加, 修改 and 删除, 全部运行, the rank
// chart of the selected pair, the 竞品 view, the 提醒记录 list, 导出, and 定时运行 (its next run in
// the status bar). What it shows and does comes from the shell's history tab model and schedule
// control.
class HistoryPanel {
  public:
    using PairDialog = std::function<bool(const PairInput& initial, const std::string& title,
                                          const PairTake& take)>;
    HistoryPanel(MainWindow& window, Shell& shell, SaveDialog saveDialog,
                 PairDialog pairDialog = {});
    ~HistoryPanel();
    HistoryPanel(const HistoryPanel&) = delete;
    HistoryPanel& operator=(const HistoryPanel&) = delete;

    bool ScheduleEnabled() const { return schedule_.Enabled(); }
    const ScheduleControl& Schedule() const { return schedule_; }
    ReportList& WatchList() { return *list_; }
    RankChart& Chart() { return *chart_; }
    ReportList& AlertList() { return *alertList_; }
    // Reads the watch list again (the timer does so while the tab shows).
    void Refresh();

  private:
    void Build();
    void BuildSchedule();
    void UpdateButtons();
    int SelectedRow() const;
    void ShowChart();
    void ShowCompetitors();
    // What lies in the chart's place.
    enum class SideView { Chart, Competitors, Alerts };
    void Toggle(SideView view);
    void ShowSideView();
    void ShowAlerts();
    void AddPair();
    void EditPair();
    void RemovePair();
    void RunAll();
    void Export(bool selectedOnly);
    void ApplySchedule();
    void ShowScheduleNext();
    void Tell(const std::string& text);

    MainWindow& window_;
    Shell& shell_;
    HistoryTabModel& model_;
    SaveDialog saveDialog_;
    std::filesystem::path exportFolder_;  // where 导出 opens: the last folder exported to
    PairDialog pairDialog_;
    ScheduleControl schedule_;
    std::unique_ptr<ReportList> list_, competitors_, alertList_;
    std::unique_ptr<RankChart> chart_, competitorChart_;
    std::vector<std::vector<std::string>> shownCells_;
    std::vector<history::SentAlert> shownAlerts_;
    SideView side_ = SideView::Chart;
    bool shown_ = false;  // the tab is on show
};

}  // namespace jdrank::win32
