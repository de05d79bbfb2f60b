#pragma once

#include <QObject>
#include <map>
#include <string>
#include <string_view>

#include "gui/watch_pair_dialog.h"
#include "shell/shell.h"

class QPushButton;
class QTreeWidget;

namespace jdrank::gui {

class RankChart;

// The history tab's widgets on its tab page, built from the history layout table, over the
// shell's history model: the watch list, its buttons and the selected pair's chart. Runs that
// searches record (on their job thread) refresh the tab through the event queue.
class HistoryTab : public QObject {
    Q_OBJECT
  public:
    HistoryTab(QWidget* page, Shell& shell, SaveDialog saveDialog, PairDialog pairDialog);
    ~HistoryTab() override;

    QTreeWidget* WatchList() const { return list_; }
    RankChart* Chart() const { return chart_; }
    QTreeWidget* CompetitorList() const { return competitors_; }
    QPushButton* Button(std::string_view name) const;

    // Re-reads the watch list and the selected pair's chart.
    void Refresh();

  private:
    void Build(QWidget* page);
    void Connect();
    int SelectedRow() const;
    void ShowChart();
    void BuildCompetitorView(QWidget* page);
    void ShowCompetitors();
    void AddPair();
    void EditPair();
    void RemovePair();
    void RunAll();
    void Export(bool selectedOnly);
    void Tell(const std::string& text);

    Shell& shell_;
    HistoryTabModel& model_;
    SaveDialog saveDialog_;
    PairDialog pairDialog_;
    QTreeWidget* list_ = nullptr;
    RankChart* chart_ = nullptr;
    QTreeWidget* competitors_ = nullptr;
    std::map<std::string, QPushButton*, std::less<>> buttons_;
};

}  // namespace jdrank::gui
