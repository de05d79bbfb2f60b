#pragma once

#include <QObject>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gui/watch_pair_dialog.h"
#include "shell/main_window_layout.h"
#include "shell/shell.h"

class QPushButton;
class QTimer;
class QTreeWidget;

namespace jdrank::gui {

class RankChart;

// The question 删除 asks before it removes a pair.
std::string RemoveQuestion(const history::WatchPair& pair);

// The history tab's widgets on its tab page, built from the history layout table, over the
// shell's history model: the watch list, its buttons and the selected pair's chart. Runs that
// the window's searches record (on their job thread) refresh the tab through the event queue;
// while the tab is shown it also reads the store every few seconds, so that runs recorded by
// another program (a batch on the command line) appear without a click.
class HistoryTab : public QObject {
    Q_OBJECT
  public:
    HistoryTab(QWidget* page, Shell& shell, SaveDialog saveDialog, PairDialog pairDialog);
    ~HistoryTab() override;

    QTreeWidget* WatchList() const { return list_; }
    RankChart* Chart() const { return chart_; }
    QTreeWidget* CompetitorList() const { return competitors_; }
    // The last alerts sent, newest first (shown by the 提醒记录 button).
    QTreeWidget* AlertList() const { return alertList_; }
    RankChart* CompetitorChart() const { return competitorChart_; }
    QPushButton* Button(std::string_view name) const;

    // Re-reads the watch list and the selected pair's chart; the list is rebuilt only when what
    // it shows has changed, so the user's selection, sort and scroll stay.
    void Refresh();

    // How often the shown tab reads the store.
    static constexpr int kRefreshMilliseconds = 3000;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build(QWidget* page);
    void Connect();
    int SelectedRow() const;  // the model row of the selected item; -1 when none
    void ShowList();
    void UpdateButtons();
    void ShowChart();
    void BuildCompetitorView(QWidget* page);
    void ShowCompetitors();
    void BuildAlertView(QWidget* page);
    QPushButton* AddViewButton(QWidget* page, const ControlLayout& entry);
    void ShowAlerts();
    // The chart, the competitor view or the alert list, as the buttons say.
    void ShowSideView();
    void AddPair();
    void EditPair();
    void RemovePair();
    void RunAll();
    void Export(bool selectedOnly);
    void Tell(const std::string& text);

    Shell& shell_;
    HistoryTabModel& model_;
    SaveDialog saveDialog_;
    std::filesystem::path exportFolder_;  // where 导出 opens: the last folder exported to
    PairDialog pairDialog_;
    QTreeWidget* list_ = nullptr;
    RankChart* chart_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    // What the list shows, by model row; {{}} (no real list) until the first read.
    std::vector<std::vector<std::string>> shownCells_{{}};
    QTreeWidget* competitors_ = nullptr;
    RankChart* competitorChart_ = nullptr;
    QTreeWidget* alertList_ = nullptr;
    std::vector<history::SentAlert> shownAlerts_;
    std::map<std::string, QPushButton*, std::less<>> buttons_;
};

}  // namespace jdrank::gui
