/*
 * Builds the history tab's widgets from the history, competitor and alert layout tables and keeps
 * them in step with the shell's history model. Refresh is the one path from the store to the
 * screen: it runs when the page is shown, on a timer while it stays shown, after a recorded run
 * (queued onto this object's thread) and after each button action. It compares the newly read
 * cells with shownCells_ and rebuilds the list only when they differ, then selects the same pair
 * again by keyword and shop. Buttons are found by layout name in buttons_, so Build must run
 * before Connect. The competitor view, the alert list and the chart share one place on the page,
 * and the two checkable buttons keep at most one side view up.
 */
#include "gui/history_tab.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <map>

#include "gui/rank_chart.h"
#include "gui/report_list.h"
#include "history/watch_rows.h"
#include "platform/text/utf8_path.h"
#include "shell/alert_log_layout.h"
#include "shell/history_tab_layout.h"

namespace jdrank::gui {

namespace {

// The length is passed explicitly, so the view need not be null-terminated.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The widths come from the layout table first, and FitColumnsToText then runs on those widths.
template <std::size_t N>
void SetUpList(QTreeWidget* list, const std::array<ListColumn, N>& columns) {
    MakeReportList(list);
    QStringList titles;
    for (const auto& column : columns)
        titles << Text(column.title);
    list->setHeaderLabels(titles);
    for (std::size_t i = 0; i < N; ++i)
        list->setColumnWidth(static_cast<int>(i), columns[i].width);
    FitColumnsToText(list);
}

}  // namespace

// The qualified name is needed: inside jdrank::gui an unqualified RemoveQuestion would find this
// function itself and call it again.
std::string RemoveQuestion(const history::WatchPair& pair) {
    return jdrank::RemoveQuestion(pair);
}

HistoryTab::HistoryTab(QWidget* page, Shell& shell, SaveDialog saveDialog, PairDialog pairDialog)
    : QObject(page),
      shell_(shell),
      model_(shell.History()),
      saveDialog_(std::move(saveDialog)),
      pairDialog_(std::move(pairDialog)) {
    // Build has to come first, because Connect looks up the buttons and list_ that it creates.
    Build(page);
    Connect();
    refreshTimer_ = new QTimer(this);
    // The timer is only configured here; eventFilter starts it when the page is shown and stops it
    // when the page is hidden.
    refreshTimer_->setInterval(kRefreshMilliseconds);
    connect(refreshTimer_, &QTimer::timeout, this, [this] { Refresh(); });
    page->installEventFilter(this);
    if (auto* recorder = shell_.Recorder()) {
        // The recorder may call this from its job thread, so the refresh is queued to run on the
        // thread this object lives in.
        recorder->SetOnRecorded([this] {
            QMetaObject::invokeMethod(
                this, [this] { Refresh(); }, Qt::QueuedConnection);
        });
    }
    Refresh();
}

HistoryTab::~HistoryTab() {
    // Clearing the callback stops a later record from queuing a call on a destroyed tab through
    // the captured this.
    if (auto* recorder = shell_.Recorder())
        recorder->SetOnRecorded({});
}

void HistoryTab::Build(QWidget* page) {
    for (const auto& entry : kHistoryControls) {
        QWidget* control = nullptr;
        switch (entry.kind) {
            case ControlKind::ListView:
                control = list_ = new QTreeWidget(page);
                SetUpList(list_, kWatchListColumns);
                break;
            case ControlKind::Chart:
                control = chart_ = new RankChart(page);
                break;
            default: {
                auto* button = new QPushButton(Text(entry.text), page);
                button->setAutoDefault(false);
                buttons_.emplace(entry.name, button);
                control = button;
            }
        }
        control->setObjectName(Text(entry.name));
        // This is the layout's base rectangle; MainWindow::resizeEvent later moves these controls
        // by the window's growth through PlaceAnchored on the same tables.
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
    BuildCompetitorView(page);
    BuildAlertView(page);
    // This runs after all the buttons exist, so every button starts in the state the model allows.
    UpdateButtons();
    // When the model reports a problem at build time, the chart shows that text with no points,
    // and UpdateButtons has already disabled the store buttons.
    if (!model_.Problem().empty())
        chart_->Show({}, Text(model_.Problem()));
}

// The competitor table and its chart lie in the chart's place, hidden until its button is
// pressed.
void HistoryTab::BuildCompetitorView(QWidget* page) {
    for (const auto& entry : kCompetitorControls) {
        QWidget* control = nullptr;
        if (entry.kind == ControlKind::ListView) {
            control = competitors_ = new QTreeWidget(page);
            SetUpList(competitors_, kCompetitorColumns);
            competitors_->hide();
        } else if (entry.kind == ControlKind::Chart) {
            control = competitorChart_ = new RankChart(page);
            competitorChart_->hide();
        } else {
            // Every remaining kind in this table becomes a checkable view button.
            control = AddViewButton(page, entry);
        }
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
}

// A button that shows its view in the chart's place while it is down.
QPushButton* HistoryTab::AddViewButton(QWidget* page, const ControlLayout& entry) {
    auto* button = new QPushButton(Text(entry.text), page);
    button->setAutoDefault(false);
    // Checkable, so the button holds its down state and emits toggled, which Connect uses to
    // switch views.
    button->setCheckable(true);
    buttons_.emplace(entry.name, button);
    return button;
}

// The alert list lies in the chart's place too, hidden until its button is pressed.
void HistoryTab::BuildAlertView(QWidget* page) {
    for (const auto& entry : kAlertLogControls) {
        QWidget* control = nullptr;
        if (entry.kind == ControlKind::ListView) {
            control = alertList_ = new QTreeWidget(page);
            SetUpList(alertList_, kAlertLogColumns);
            alertList_->hide();
        } else {
            control = AddViewButton(page, entry);
        }
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
}

bool HistoryTab::eventFilter(QObject* watched, QEvent* event) {
    // A Show refreshes at once instead of waiting one full interval for the first tick. The event
    // is always passed on, never consumed.
    if (event->type() == QEvent::Show) {
        Refresh();
        refreshTimer_->start();
    } else if (event->type() == QEvent::Hide) {
        refreshTimer_->stop();
    }
    return QObject::eventFilter(watched, event);
}

// 添加, 全部运行 and 导出全部 need the store; 修改, 删除 and 导出所选 a selected pair too.
void HistoryTab::UpdateButtons() {
    // Example: with a store and a selected row that is only searched, 按钮6 and 按钮7 are disabled,
    // 按钮9 stays enabled and 按钮5 gets kAddWatchText. With nothing selected, only the buttons that
    // need no row stay enabled.
    const bool usable = model_.Problem().empty();
    const int row = SelectedRow();
    const bool selected = usable && row >= 0;
    // A searched pair that is not watched can be put on the list, not edited or removed.
    const bool searchedOnly = selected && !model_.Watched(row);
    // kCompetitorButton is in buttons_ too; it needs no row, so it follows usable alone.
    for (const auto& [name, button] : buttons_) {
        if (name == kAlertLogButton)
            continue;  // the alerts are kept apart from the store
        const bool needsRow = name == "按钮6" || name == "按钮7" || name == "按钮9";
        const bool needsWatched = name == "按钮6" || name == "按钮7";
        button->setEnabled((needsRow ? selected : usable) && !(needsWatched && searchedOnly));
    }
    // Button returns nullptr when the layout lacks the name, hence the check.
    if (QPushButton* add = Button("按钮5"))
        add->setText(Text(searchedOnly ? std::string(kAddWatchText) : std::string("添加")));
}

QPushButton* HistoryTab::Button(std::string_view name) const {
    // The map's transparent comparator lets a string_view be found without building a std::string.
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

void HistoryTab::Connect() {
    const auto on = [this](const char* name, auto action) {
        // Button is not checked here, so every name used below must be in the layout tables.
        connect(Button(name), &QPushButton::clicked, this, action);
    };
    on("按钮5", [this] { AddPair(); });
    on("按钮6", [this] { EditPair(); });
    on("按钮7", [this] { RemovePair(); });
    on("按钮8", [this] { RunAll(); });
    on("按钮9", [this] { Export(true); });
    on("按钮10", [this] { Export(false); });
    // One view at a time in the chart's place: pressing one button releases the other.
    connect(Button(kCompetitorButton), &QPushButton::toggled, this, [this](bool on) {
        // Unchecking the other button emits its toggled(false), so its handler also runs
        // ShowSideView. Because ShowSideView runs before ShowCompetitors, the competitor table is
        // visible by the time ShowCompetitors tests isVisible.
        if (on)
            Button(kAlertLogButton)->setChecked(false);
        ShowSideView();
        ShowCompetitors();
    });
    connect(Button(kAlertLogButton), &QPushButton::toggled, this, [this](bool on) {
        if (on)
            Button(kCompetitorButton)->setChecked(false);
        ShowSideView();
        ShowAlerts();
    });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        UpdateButtons();
        ShowChart();
    });
}

int HistoryTab::SelectedRow() const {
    const auto selected = list_->selectedItems();
    // Sorting reorders the items, so each item carries its model row in UserRole of column 0. Only
    // the first selected item counts.
    return selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
}

void HistoryTab::ShowSideView() {
    const bool competitors = Button(kCompetitorButton)->isChecked();
    const bool alerts = Button(kAlertLogButton)->isChecked();
    competitors_->setVisible(competitors);
    competitorChart_->setVisible(competitors);
    alertList_->setVisible(alerts);
    // The chart is visible only when neither side view is checked.
    chart_->setVisible(!competitors && !alerts);
}

// The list is rebuilt only when an alert came, so the user's sort and scroll stay.
void HistoryTab::ShowAlerts() {
    std::vector<history::SentAlert> alerts = shell_.SentAlerts().Entries();
    // The item count is compared too, so the list is filled again if it no longer holds one item
    // per entry, even when the entries are the same.
    if (alerts == shownAlerts_ &&
        alertList_->topLevelItemCount() == static_cast<int>(alerts.size()))
        return;
    shownAlerts_ = std::move(alerts);
    alertList_->clear();
    for (const history::SentAlert& alert : shownAlerts_) {
        QStringList cells;
        for (const std::string& cell : AlertCells(alert))
            cells << QString::fromStdString(cell);
        auto* item = new QTreeWidgetItem(alertList_, cells);
        if (alert.delivery == history::SentAlert::Delivery::Failed)
            item->setForeground(3, QColor(0xC0, 0, 0));
    }
}

void HistoryTab::Refresh() {
    // Alerts come from the shell, not the store, so they are shown even when the model has a
    // problem.
    ShowAlerts();
    if (!model_.Problem().empty())
        return;
    // The selected pair by the names the list shows: the model may have been read again already.
    std::optional<std::pair<std::string, std::string>> selected;
    // The size check also covers the initial {{}}: its row 0 has no cells, so nothing counts as
    // selected before the first real list.
    if (const int row = SelectedRow(); row >= 0 && row < static_cast<int>(shownCells_.size()) &&
                                       shownCells_[static_cast<std::size_t>(row)].size() >
                                           static_cast<std::size_t>(history::watch_column::kShop)) {
        const auto& cells = shownCells_[static_cast<std::size_t>(row)];
        selected.emplace(cells[history::watch_column::kKeyword],
                         cells[history::watch_column::kShop]);
    }
    // On a failed read the chart shows the error and the old items stay in the list.
    if (const auto read = model_.Refresh(); !read) {
        chart_->Show({}, Text(read.error()));
        shownCells_ = {{}};  // no real list: the next read shows the list and its chart again
        return;
    }
    std::vector<std::vector<std::string>> cells;
    for (int row = 0; row < static_cast<int>(model_.Rows().size()); ++row)
        cells.push_back(model_.Cells(row));
    if (cells == shownCells_) {
        // The button states are still updated, because the model's read may have changed what the
        // selected row allows.
        UpdateButtons();
        return;
    }
    shownCells_ = std::move(cells);
    ShowList();
    // The pair stays selected where its row went; a pair that went leaves none selected.
    const QSignalBlocker quiet(list_);
    for (int item = 0; item < list_->topLevelItemCount() && selected; ++item) {
        auto* shown = list_->topLevelItem(item);
        // The pair is matched through the model's current row, because the pair's row number may
        // have changed since the last list.
        const auto pair = model_.Pair(shown->data(0, Qt::UserRole).toInt());
        if (pair && pair->keyword == selected->first && pair->shop == selected->second)
            shown->setSelected(true);
    }
    UpdateButtons();
    ShowChart();
}

void HistoryTab::ShowList() {
    // Blocking signals keeps the clear from emitting itemSelectionChanged and refreshing the chart
    // for a list that is half built.
    const QSignalBlocker quiet(list_);
    list_->clear();
    list_->selectionModel()->clear();  // no row selected of itself
    for (std::size_t row = 0; row < shownCells_.size(); ++row) {
        QStringList texts;
        for (const std::string& cell : shownCells_[row])
            texts << QString::fromStdString(cell);
        auto* item = new ReportItem(list_, texts);
        // The index into shownCells_ equals the model row, because Refresh built the cells in
        // model row order.
        item->setData(0, Qt::UserRole, static_cast<int>(row));
    }
    // The user's current sort is applied again to the new items.
    SortAgain(list_);
}

void HistoryTab::ShowChart() {
    ShowCompetitors();
    const int row = SelectedRow();
    // For row -1, or a row the model no longer has, Pair is empty and the chart shows the history
    // file's location, or nothing when there is no file.
    const auto pair = model_.Pair(row);
    if (!pair) {
        chart_->Show({}, model_.File() ? Text(HistoryLocationText(*model_.File())) : QString());
        return;
    }
    const auto points = model_.Points(row);
    const QString title = QString::fromStdString(pair->keyword + " / " + pair->shop);
    // When the points cannot be read, the chart is empty and its title is the error text.
    chart_->Show(points ? *points : std::vector<history::ChartPoint>{},
                 points ? title : Text(points.error()));
}

void HistoryTab::ShowCompetitors() {
    // The table is emptied on every call, so a hidden view or a missing pair leaves it blank.
    competitors_->clear();
    const auto pair = model_.Pair(SelectedRow());
    if (!competitors_->isVisible() || !pair) {
        competitorChart_->Show({}, {});
        return;
    }
    const auto table = model_.Competitors(SelectedRow());
    if (!table) {
        new QTreeWidgetItem(competitors_, QStringList{QString::fromStdString(table.error())});
        competitorChart_->Show({}, {});
        return;
    }
    // Each shop of the chart has its name in its line's colour.
    const auto lines = model_.CompetitorLines(SelectedRow());
    std::map<std::string, QColor, std::less<>> colours;
    if (lines) {
        for (std::size_t i = 0; i < lines->size(); ++i)
            colours[(*lines)[i].shop] = RankChart::ShopColour(i, (*lines)[i].wanted);
    }
    for (const history::CompetitorRow& row : table->rows) {
        QStringList cells;
        for (const std::string& cell : history::CompetitorCells(row))
            cells << QString::fromStdString(cell);
        auto* item = new QTreeWidgetItem(competitors_, cells);
        if (const auto colour = colours.find(row.shop); colour != colours.end())
            item->setForeground(0, colour->second);
        // The wanted shop's row is bold in every column.
        if (row.wanted) {
            QFont bold = item->font(0);
            bold.setBold(true);
            for (int column = 0; column < cells.size(); ++column)
                item->setFont(column, bold);
        }
    }
    competitorChart_->ShowShops(lines ? *lines : std::vector<history::ShopRankLine>{},
                                lines ? Text(kCompetitorChartTitle) : Text(lines.error()));
}

void HistoryTab::AddPair() {
    // A pair searched but not yet watched is put on the list as it is.
    if (const int row = SelectedRow(); row >= 0 && !model_.Watched(row)) {
        if (const auto watched = model_.WatchRow(row); !watched)
            Tell(watched.error());
        Refresh();
        return;
    }
    const ui::UiModel& ui = shell_.Ui();
    // The dialog starts from what the main window's search boxes hold.
    const PairInput initial{.keyword = ui.EditText(ui::EditField::Keyword),
                            .shop = ui.EditText(ui::EditField::WantedShop),
                            .pages = ui.EditText(ui::EditField::Pages)};
    // The callback returns an empty string on success and the model's error text otherwise.
    // Refresh runs after the dialog in either case.
    pairDialog_(initial, std::string(kAddPairTitle), [this](const PairInput& typed) {
        const auto added = model_.Add(typed);
        return added ? std::string() : added.error();
    });
    Refresh();
}

void HistoryTab::EditPair() {
    const int row = SelectedRow();
    const auto pair = model_.Pair(row);
    if (!pair) {
        Tell(std::string(kNoPairSelected));
        return;
    }
    // The list may be read again while the dialog is open: the pair is found again by its names.
    pairDialog_(InputOf(*pair), std::string(kEditPairTitle),
                [this, pair = *pair](const PairInput& typed) {
                    const auto edited = model_.Edit(model_.RowOf(pair), typed);
                    return edited ? std::string() : edited.error();
                });
    Refresh();
}

void HistoryTab::RemovePair() {
    const int row = SelectedRow();
    const auto pair = model_.Pair(row);
    if (!pair) {
        Tell(std::string(kNoPairSelected));
        return;
    }
    const int answer = shell_.ShowMessage(
        RemoveQuestion(*pair), message_style::kYesNo | message_style::kIconQuestion, kWindowTitle);
    if (answer != static_cast<int>(MessageButton::Yes) - 1)
        return;
    // The row is looked up again after the modal question, because a refresh may have moved the
    // pair in the meantime.
    if (const auto removed = model_.Remove(model_.RowOf(*pair)); !removed)
        Tell(removed.error());
    Refresh();
}

void HistoryTab::RunAll() {
    if (model_.Rows().empty()) {
        Tell(std::string(kEmptyWatchList));
        return;
    }
    // A false result from the shell is reported as the watch list being busy.
    if (!shell_.RunWatchList())
        Tell(std::string(kWatchListBusy));
}

void HistoryTab::Export(bool selectedOnly) {
    // exportFolder_ is passed in, so the next export opens in the last folder exported to. A
    // message comes back only when there is something to tell the user.
    if (const auto said =
            ExportWithDialog(model_, SelectedRow(), selectedOnly, saveDialog_, exportFolder_,
                             shell_.Options().programFolder, shell_.Options().hosts.itemHost))
        Tell(*said);
}

void HistoryTab::Tell(const std::string& text) {
    // Every message from this tab uses an OK button and the window's title.
    shell_.ShowMessage(text, message_style::kOk, kWindowTitle);
}

}  // namespace jdrank::gui
