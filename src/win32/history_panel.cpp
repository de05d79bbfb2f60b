/*
 * Runs the main window's history tab: a watch list of keyword and shop pairs beside a rank chart,
 * with a competitor table and chart or an alert log able to take the chart's place, plus schedule
 * controls whose next run shows in the status bar. The constructor builds every control and routes
 * clicks and list notifications to handlers. The model is read again when the tab is shown, on a
 * timer while shown, and after the recorder records. Refresh keeps the selected pair selected and
 * updates buttons, chart and side views.
 */
#include "win32/history_panel.h"

#include <commctrl.h>

#include <map>

#include "history/competitors.h"
#include "history/watch_rows.h"
#include "platform/text/utf8_path.h"
#include "shell/alert_log.h"
#include "shell/alert_log_layout.h"
#include "shell/history_tab_layout.h"
#include "shell/schedule_layout.h"
#include "win32/main_window.h"
#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

// How often the open tab reads the list again (runs recorded by other programs show up).
constexpr int kRefreshMs = 5000;
// The status bar's part for the next scheduled run.
constexpr int kSchedulePart = 2;

std::chrono::system_clock::time_point Now() {
    return std::chrono::system_clock::now();
}

}  // namespace

HistoryPanel::HistoryPanel(MainWindow& window, Shell& shell, SaveDialog saveDialog,
                           PairDialog pairDialog)
    : window_(window),
      shell_(shell),
      model_(shell.History()),
      saveDialog_(std::move(saveDialog)),
      pairDialog_(std::move(pairDialog)),
      schedule_(shell) {
    // Without an injected dialog, the real modal dialog is shown over the main window.
    if (!pairDialog_) {
        pairDialog_ = [this](const PairInput& initial, const std::string& title,
                             const PairTake& take) {
            return ShowPairDialog(window_.Handle(), initial, title, take);
        };
    }
    Build();
    BuildSchedule();
    // Every page change updates shown_, so a hidden tab neither refreshes on the timer nor shows
    // its side views.
    window_.OnPageShown([this](std::string_view page) {
        shown_ = page == kHistoryTab;
        if (shown_)
            Refresh();
        ShowSideView();
    });
    window_.OnTimer(kRefreshMs, [this] {
        if (shown_)
            Refresh();
    });
    if (auto* recorder = shell_.Recorder())
        recorder->SetOnRecorded([this] { window_.Post([this] { Refresh(); }); });
    // This needs the controls made by Build, since Refresh uses list_ and chart_.
    Refresh();
}

HistoryPanel::~HistoryPanel() {
    // The callback is cleared here so the recorder cannot call back into a destroyed panel.
    if (auto* recorder = shell_.Recorder())
        recorder->SetOnRecorded({});
}

void HistoryPanel::Build() {
    WindowControls& controls = window_.Controls();
    HWND parent = window_.Handle();
    // The three layout tables are created in order, each control with a fresh id. ListView and
    // Chart entries become the wrappers the panel keeps; every other kind becomes a plain control.
    for (const ControlLayout& entry : kHistoryControls) {
        const int id = controls.NextId();
        HWND control = nullptr;
        if (entry.kind == ControlKind::ListView) {
            list_ = std::make_unique<ReportList>(parent, id, kWatchListColumns);
            control = list_->Handle();
        } else if (entry.kind == ControlKind::Chart) {
            chart_ = std::make_unique<RankChart>(parent, id);
            control = chart_->Handle();
        } else {
            control = CreateTableControl(parent, entry, id);
        }
        controls.Add(entry, control, id, kHistoryAnchors);
    }
    for (const ControlLayout& entry : kCompetitorControls) {
        const int id = controls.NextId();
        HWND control = nullptr;
        if (entry.kind == ControlKind::ListView) {
            competitors_ = std::make_unique<ReportList>(parent, id, kCompetitorColumns);
            control = competitors_->Handle();
        } else if (entry.kind == ControlKind::Chart) {
            competitorChart_ = std::make_unique<RankChart>(parent, id);
            control = competitorChart_->Handle();
        } else {
            control = CreateTableControl(parent, entry, id);
        }
        controls.Add(entry, control, id, kCompetitorAnchors);
    }
    for (const ControlLayout& entry : kAlertLogControls) {
        const int id = controls.NextId();
        HWND control = nullptr;
        if (entry.kind == ControlKind::ListView) {
            alertList_ = std::make_unique<ReportList>(parent, id, kAlertLogColumns);
            control = alertList_->Handle();
        } else {
            control = CreateTableControl(parent, entry, id);
        }
        controls.Add(entry, control, id, kAlertLogAnchors);
    }
    window_.OnCommand("按钮5", [this](int code) {
        if (code == BN_CLICKED)
            AddPair();
    });
    window_.OnCommand("按钮6", [this](int code) {
        if (code == BN_CLICKED)
            EditPair();
    });
    window_.OnCommand("按钮7", [this](int code) {
        if (code == BN_CLICKED)
            RemovePair();
    });
    window_.OnCommand("按钮8", [this](int code) {
        if (code == BN_CLICKED)
            RunAll();
    });
    window_.OnCommand("按钮9", [this](int code) {
        if (code == BN_CLICKED)
            Export(true);
    });
    window_.OnCommand("按钮10", [this](int code) {
        if (code == BN_CLICKED)
            Export(false);
    });
    window_.OnCommand(kCompetitorButton, [this](int code) {
        if (code == BN_CLICKED)
            Toggle(SideView::Competitors);
    });
    window_.OnCommand(kAlertLogButton, [this](int code) {
        if (code == BN_CLICKED)
            Toggle(SideView::Alerts);
    });
    window_.OnNotify([this](NMHDR* header, LRESULT& result) {
        // Each report list may handle the notification itself first; only what none of them takes
        // reaches the check below.
        if (list_->Notify(header, result) || competitors_->Notify(header, result) ||
            alertList_->Notify(header, result))
            return true;
        if (header->hwndFrom == list_->Handle() && header->code == LVN_ITEMCHANGED) {
            // Only state changes, such as the selection moving, update buttons and chart; other
            // item changes are still marked handled.
            if (reinterpret_cast<NMLISTVIEW*>(header)->uChanged & LVIF_STATE) {
                UpdateButtons();
                ShowChart();
            }
            result = 0;
            return true;
        }
        return false;
    });
    UpdateButtons();
    // An unusable store shows its problem in the chart's place from the start.
    if (!model_.Problem().empty())
        chart_->Show({}, model_.Problem());
}

void HistoryPanel::BuildSchedule() {
    // The controls take the schedule restored at the current time before any of their handlers are
    // bound.
    window_.Controls().Create(window_.Handle(), kScheduleControls, {});
    const ScheduleView view = schedule_.Restore(Now());
    SendMessageW(window_.Control(kScheduleCheck), BM_SETCHECK,
                 view.enabled ? BST_CHECKED : BST_UNCHECKED, 0);
    SetText(window_.Control(kScheduleTime), view.time);
    SetText(window_.Control(kScheduleHours), view.hours);
    window_.OnCommand(kScheduleCheck, [this](int code) {
        if (code == BN_CLICKED)
            ApplySchedule();
    });
    for (const std::string_view edit : {kScheduleTime, kScheduleHours}) {
        // Edits apply only when they lose focus, so a half-typed time is not applied at each
        // keystroke.
        window_.OnCommand(edit, [this](int code) {
            if (code == EN_KILLFOCUS)
                ApplySchedule();
        });
    }
    // Each tick lets the schedule act on the clock and refreshes the status bar's next-run text.
    window_.OnTimer(kScheduleTickMs, [this] {
        schedule_.Tick(Now());
        ShowScheduleNext();
    });
    ShowScheduleNext();
}

void HistoryPanel::ApplySchedule() {
    const ScheduleView view = schedule_.Apply(
        {.enabled = SendMessageW(window_.Control(kScheduleCheck), BM_GETCHECK, 0, 0) == BST_CHECKED,
         .time = TextOf(window_.Control(kScheduleTime)),
         .hours = TextOf(window_.Control(kScheduleHours))},
        Now());
    // Apply returns the schedule as it was taken. An edit is rewritten only where that differs
    // from what was typed, so an accepted entry is left untouched.
    if (TextOf(window_.Control(kScheduleTime)) != view.time)
        SetText(window_.Control(kScheduleTime), view.time);
    if (TextOf(window_.Control(kScheduleHours)) != view.hours)
        SetText(window_.Control(kScheduleHours), view.hours);
    ShowScheduleNext();
}

void HistoryPanel::ShowScheduleNext() {
    // The status bar is the last control in kControls.
    HWND status = window_.Control(kControls.back().name);
    const std::wstring text = Wide(schedule_.NextRunText());
    SendMessageW(status, SB_SETTEXTW, kSchedulePart, reinterpret_cast<LPARAM>(text.c_str()));
}

// 添加, 全部运行 and 导出全部 need the store; 修改, 删除 and 导出所选 a selected pair too.
void HistoryPanel::UpdateButtons() {
    const bool usable = model_.Problem().empty();
    const bool selected = usable && SelectedRow() >= 0;
    for (const std::string_view name : {"按钮5", "按钮6", "按钮7", "按钮8", "按钮9", "按钮10"}) {
        const bool needsRow = name == "按钮6" || name == "按钮7" || name == "按钮9";
        EnableWindow(window_.Control(name), needsRow ? selected : usable);
    }
    EnableWindow(window_.Control(kCompetitorButton), usable);
}

int HistoryPanel::SelectedRow() const {
    return list_->SelectedRow();
}

void HistoryPanel::Refresh() {
    ShowAlerts();
    // Alerts are shown even when the history store is unusable; the list and chart are not.
    if (!model_.Problem().empty())
        return;
    // The selected pair by the names the list shows: the model may have been read again already.
    std::optional<std::pair<std::string, std::string>> selected;
    if (const int row = SelectedRow(); row >= 0)
        selected.emplace(list_->Cell(row, history::watch_column::kKeyword),
                         list_->Cell(row, history::watch_column::kShop));
    if (const auto read = model_.Refresh(); !read) {
        chart_->Show({}, read.error());
        shownCells_ = {{}};  // no real list: the next read shows the list and its chart again
        return;
    }
    std::vector<std::vector<std::string>> cells;
    for (int row = 0; row < static_cast<int>(model_.Rows().size()); ++row)
        cells.push_back(model_.Cells(row));
    // Equal cells leave the list untouched, so the user's sort, scroll and selection stay; only
    // the buttons are brought up to date.
    if (cells == shownCells_) {
        UpdateButtons();
        return;
    }
    shownCells_ = cells;
    list_->SetRows(cells);
    // The pair stays selected where its row went; a pair that went leaves none selected.
    int again = -1;
    // Nothing is searched when no row was selected. A pair matching several rows ends up selected
    // at the last of them.
    for (int row = 0; row < list_->RowCount() && selected; ++row) {
        const auto pair = model_.Pair(row);
        if (pair && pair->keyword == selected->first && pair->shop == selected->second)
            again = row;
    }
    list_->Select(again);
    UpdateButtons();
    ShowChart();
}

void HistoryPanel::ShowChart() {
    ShowCompetitors();
    const int row = SelectedRow();
    const auto pair = model_.Pair(row);
    if (!pair) {
        // With nothing selected, the chart shows where the history file is, or nothing when there
        // is no file.
        chart_->Show({}, model_.File() ? HistoryLocationText(*model_.File()) : std::string());
        return;
    }
    const auto points = model_.Points(row);
    // A pair whose points cannot be read shows an empty chart with the error as its title.
    chart_->Show(points ? *points : std::vector<history::ChartPoint>{},
                 points ? pair->keyword + " / " + pair->shop : points.error());
}

// One view at a time in the chart's place: a button shows its view, again the chart.
void HistoryPanel::Toggle(SideView view) {
    side_ = side_ == view ? SideView::Chart : view;
    ShowSideView();
    ShowCompetitors();
    ShowAlerts();
}

void HistoryPanel::ShowSideView() {
    const auto show = [this](HWND control, SideView view) {
        // SW_SHOWNA shows a view without activating it, so focus stays put; every view hides while
        // another tab is up.
        ShowWindow(control, shown_ && side_ == view ? SW_SHOWNA : SW_HIDE);
    };
    show(chart_->Handle(), SideView::Chart);
    show(competitors_->Handle(), SideView::Competitors);
    show(competitorChart_->Handle(), SideView::Competitors);
    show(alertList_->Handle(), SideView::Alerts);
}

// The list is set again only when an alert came, so the user's sort and scroll stay.
void HistoryPanel::ShowAlerts() {
    std::vector<history::SentAlert> alerts = shell_.SentAlerts().Entries();
    // The row count is compared too, so a list emptied elsewhere is filled again even when the
    // alerts are unchanged.
    if (alerts == shownAlerts_ && alertList_->RowCount() == static_cast<int>(alerts.size()))
        return;
    shownAlerts_ = std::move(alerts);
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> failed;
    for (const history::SentAlert& alert : shownAlerts_) {
        rows.push_back(AlertCells(alert));
        failed.push_back(alert.delivery == history::SentAlert::Delivery::Failed);
    }
    alertList_->SetRows(rows);
    // 未送达 in red.
    alertList_->SetCellPaint([failed](int row, int column) -> std::optional<ReportList::Paint> {
        if (column != 3 || row < 0 || row >= static_cast<int>(failed.size()) ||
            !failed[static_cast<std::size_t>(row)])
            return std::nullopt;
        return ReportList::Paint{RGB(0xC0, 0, 0), GetSysColor(COLOR_WINDOW)};
    });
}

void HistoryPanel::ShowCompetitors() {
    const auto pair = model_.Pair(SelectedRow());
    // Outside the competitor view, or with no pair selected, both competitor controls are emptied.
    if (side_ != SideView::Competitors || !pair) {
        competitors_->SetRows({});
        competitorChart_->Show({}, {});
        return;
    }
    const auto table = model_.Competitors(SelectedRow());
    if (!table) {
        // A table that cannot be read shows its error as the only cell.
        competitors_->SetRows({{table.error()}});
        competitorChart_->Show({}, {});
        return;
    }
    // Each shop of the chart has its name in its line's colour.
    const auto lines = model_.CompetitorLines(SelectedRow());
    std::map<std::string, COLORREF, std::less<>> colours;
    // A shop takes the colour of its line by its index in lines; a shop without a line keeps the
    // list's default colours.
    if (lines) {
        for (std::size_t i = 0; i < lines->size(); ++i)
            colours[(*lines)[i].shop] = RankChart::ShopColour(i, (*lines)[i].wanted);
    }
    std::vector<std::vector<std::string>> rows;
    std::vector<std::optional<COLORREF>> rowColours;
    for (const history::CompetitorRow& row : table->rows) {
        rows.push_back(history::CompetitorCells(row));
        const auto colour = colours.find(row.shop);
        rowColours.push_back(colour == colours.end() ? std::nullopt
                                                     : std::optional(colour->second));
    }
    competitors_->SetRows(rows);
    competitors_->SetCellPaint(
        [rowColours](int row, int column) -> std::optional<ReportList::Paint> {
            // Only the shop column, column 0, is painted.
            if (column != 0 || row < 0 || row >= static_cast<int>(rowColours.size()) ||
                !rowColours[static_cast<std::size_t>(row)])
                return std::nullopt;
            return ReportList::Paint{*rowColours[static_cast<std::size_t>(row)],
                                     GetSysColor(COLOR_WINDOW)};
        });
    competitorChart_->ShowShops(lines ? *lines : std::vector<history::ShopRankLine>{},
                                lines ? std::string(kCompetitorChartTitle) : lines.error());
}

void HistoryPanel::AddPair() {
    const ui::UiModel& ui = shell_.Ui();
    // The dialog starts with what the main tab's keyword, wanted shop and pages fields hold.
    const PairInput initial{.keyword = ui.EditText(ui::EditField::Keyword),
                            .shop = ui.EditText(ui::EditField::WantedShop),
                            .pages = ui.EditText(ui::EditField::Pages)};
    pairDialog_(initial, std::string(kAddPairTitle), [this](const PairInput& typed) {
        const auto added = model_.Add(typed);
        // The take callback answers with an empty string when the pair was added, else with the
        // model's error text.
        return added ? std::string() : added.error();
    });
    Refresh();
}

void HistoryPanel::EditPair() {
    const auto pair = model_.Pair(SelectedRow());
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

void HistoryPanel::RemovePair() {
    const auto pair = model_.Pair(SelectedRow());
    if (!pair) {
        Tell(std::string(kNoPairSelected));
        return;
    }
    const int answer = shell_.ShowMessage(
        RemoveQuestion(*pair), message_style::kYesNo | message_style::kIconQuestion, kWindowTitle);
    // A Yes answer is expected as MessageButton::Yes minus one; any other answer keeps the pair.
    if (answer != static_cast<int>(MessageButton::Yes) - 1)
        return;
    // The row is looked up again by the pair, since the list may have been read again while the
    // question was open.
    if (const auto removed = model_.Remove(model_.RowOf(*pair)); !removed)
        Tell(removed.error());
    Refresh();
}

void HistoryPanel::RunAll() {
    if (model_.Rows().empty()) {
        Tell(std::string(kEmptyWatchList));
        return;
    }
    // A false return from RunWatchList is reported with kWatchListBusy.
    if (!shell_.RunWatchList())
        Tell(std::string(kWatchListBusy));
}

void HistoryPanel::Export(bool selectedOnly) {
    // ExportWithDialog returns a message only when there is something to tell the user.
    if (const auto said =
            ExportWithDialog(model_, SelectedRow(), selectedOnly, saveDialog_, exportFolder_,
                             shell_.Options().programFolder, shell_.Options().hosts.itemHost))
        Tell(*said);
}

void HistoryPanel::Tell(const std::string& text) {
    shell_.ShowMessage(text, message_style::kOk, kWindowTitle);
}

}  // namespace jdrank::win32
