#include "gui/history_tab.h"

#include <QPushButton>
#include <QTreeWidget>

#include "gui/rank_chart.h"
#include "gui/report_list.h"
#include "shell/history_tab_layout.h"

namespace jdrank::gui {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <std::size_t N>
void SetUpList(QTreeWidget* list, const std::array<ListColumn, N>& columns) {
    MakeReportList(list);
    QStringList titles;
    for (const auto& column : columns)
        titles << Text(column.title);
    list->setHeaderLabels(titles);
    for (std::size_t i = 0; i < N; ++i)
        list->setColumnWidth(static_cast<int>(i), columns[i].width);
}

}  // namespace

HistoryTab::HistoryTab(QWidget* page, Shell& shell, SaveDialog saveDialog, PairDialog pairDialog)
    : QObject(page),
      shell_(shell),
      model_(shell.History()),
      saveDialog_(std::move(saveDialog)),
      pairDialog_(std::move(pairDialog)) {
    Build(page);
    Connect();
    if (auto* recorder = shell_.Recorder()) {
        recorder->SetOnRecorded([this] {
            QMetaObject::invokeMethod(
                this, [this] { Refresh(); }, Qt::QueuedConnection);
        });
    }
    Refresh();
}

HistoryTab::~HistoryTab() {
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
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
    BuildCompetitorView(page);
    const bool usable = model_.Problem().empty();
    for (const auto& [name, button] : buttons_)
        button->setEnabled(usable);
    if (!usable)
        chart_->Show({}, Text(model_.Problem()));
}

// The competitor table lies in the chart's place, hidden until its button is pressed.
void HistoryTab::BuildCompetitorView(QWidget* page) {
    for (const auto& entry : kCompetitorControls) {
        QWidget* control = nullptr;
        if (entry.kind == ControlKind::ListView) {
            control = competitors_ = new QTreeWidget(page);
            SetUpList(competitors_, kCompetitorColumns);
            competitors_->hide();
        } else {
            auto* button = new QPushButton(Text(entry.text), page);
            button->setAutoDefault(false);
            button->setCheckable(true);
            buttons_.emplace(entry.name, button);
            control = button;
        }
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
}

QPushButton* HistoryTab::Button(std::string_view name) const {
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

void HistoryTab::Connect() {
    const auto on = [this](const char* name, auto action) {
        connect(Button(name), &QPushButton::clicked, this, action);
    };
    on("按钮5", [this] { AddPair(); });
    on("按钮6", [this] { EditPair(); });
    on("按钮7", [this] { RemovePair(); });
    on("按钮8", [this] { RunAll(); });
    on("按钮9", [this] { Export(true); });
    on("按钮10", [this] { Export(false); });
    connect(Button(kCompetitorButton), &QPushButton::toggled, this, [this](bool on) {
        competitors_->setVisible(on);
        chart_->setVisible(!on);
        ShowCompetitors();
    });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { ShowChart(); });
}

int HistoryTab::SelectedRow() const {
    const auto selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

void HistoryTab::Refresh() {
    if (!model_.Problem().empty())
        return;
    const auto selectedPair = model_.Pair(SelectedRow());
    if (const auto read = model_.Refresh(); !read) {
        chart_->Show({}, Text(read.error()));
        return;
    }
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (int row = 0; row < static_cast<int>(model_.Rows().size()); ++row) {
        QStringList cells;
        for (const std::string& cell : model_.Cells(row))
            cells << QString::fromStdString(cell);
        auto* item = new QTreeWidgetItem(list_, cells);
        if (selectedPair && model_.Pair(row) == selectedPair)
            item->setSelected(true);
    }
    ShowChart();
}

void HistoryTab::ShowChart() {
    ShowCompetitors();
    const int row = SelectedRow();
    const auto pair = model_.Pair(row);
    if (!pair) {
        chart_->Show({}, {});
        return;
    }
    const auto points = model_.Points(row);
    const QString title = QString::fromStdString(pair->keyword + " / " + pair->shop);
    chart_->Show(points ? *points : std::vector<history::ChartPoint>{},
                 points ? title : Text(points.error()));
}

void HistoryTab::ShowCompetitors() {
    competitors_->clear();
    if (!competitors_->isVisible() || !model_.Pair(SelectedRow()))
        return;
    const auto table = model_.Competitors(SelectedRow());
    if (!table) {
        new QTreeWidgetItem(competitors_, QStringList{QString::fromStdString(table.error())});
        return;
    }
    for (const history::CompetitorRow& row : table->rows) {
        QStringList cells;
        for (const std::string& cell : history::CompetitorCells(row))
            cells << QString::fromStdString(cell);
        auto* item = new QTreeWidgetItem(competitors_, cells);
        if (row.wanted) {
            QFont bold = item->font(0);
            bold.setBold(true);
            for (int column = 0; column < cells.size(); ++column)
                item->setFont(column, bold);
        }
    }
}

void HistoryTab::AddPair() {
    const ui::UiModel& ui = shell_.Ui();
    const PairInput initial{ui.EditText("编辑框1"), ui.EditText("编辑框2"), ui.EditText("编辑框3")};
    const auto typed = pairDialog_(initial, "添加监控");
    if (!typed)
        return;
    if (const auto added = model_.Add(typed->keyword, typed->shop, typed->pages); !added)
        Tell(added.error());
    Refresh();
}

void HistoryTab::EditPair() {
    const int row = SelectedRow();
    const auto pair = model_.Pair(row);
    if (!pair) {
        Tell(std::string(kNoPairSelected));
        return;
    }
    const auto typed =
        pairDialog_({pair->keyword, pair->shop, std::to_string(pair->pages)}, "修改监控");
    if (!typed)
        return;
    if (const auto edited = model_.Edit(row, typed->keyword, typed->shop, typed->pages); !edited)
        Tell(edited.error());
    Refresh();
}

void HistoryTab::RemovePair() {
    if (const auto removed = model_.Remove(SelectedRow()); !removed)
        Tell(removed.error());
    Refresh();
}

void HistoryTab::RunAll() {
    if (model_.Rows().empty()) {
        Tell("监控列表是空的");
        return;
    }
    if (!shell_.RunWatchList())
        Tell("搜索正在进行，请稍后再试");
}

void HistoryTab::Export(bool selectedOnly) {
    const int row = SelectedRow();
    if (selectedOnly && row < 0) {
        Tell(std::string(kNoPairSelected));
        return;
    }
    const std::string file = saveDialog_({.initialFolder = shell_.Options().programFolder.string(),
                                          .title = "导出历史",
                                          .filter = "CSV文件(*.csv)|*.csv|所有文件(*.*)|*.*"});
    if (file.empty())
        return;
    const auto exported = model_.Export(selectedOnly ? std::optional(row) : std::nullopt, file);
    Tell(exported ? "导出成功" : "导出失败：" + exported.error());
}

void HistoryTab::Tell(const std::string& text) {
    shell_.ShowMessage(text, message_style::kOk, kWindowTitle);
}

}  // namespace jdrank::gui
