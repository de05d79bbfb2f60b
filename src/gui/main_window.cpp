/*
 * Builds the main window's widgets from the kControls layout table, keeps them by layout name in
 * controls_ and binds the search edit boxes to their model fields. The result lists are QTreeViews
 * over a table model through a sort proxy, and their colour delegate maps each view row back to
 * its model row. Button clicks and Enter in the search boxes are relayed to the WindowEvents
 * callback set at the moment they happen. The window is created disabled, and ShowAndEnable places
 * it, restoring a kept place that fits the screens or centring it, and then enables it. Moves,
 * shows and resizes report to onPlaced_, and a resize shifts the anchored controls of all four
 * layout tables by the window's growth beyond its base size.
 */
#include "gui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeView>
#include <algorithm>
#include <limits>

#include "gui/anchored_layout.h"
#include "gui/app_icon.h"
#include "gui/cell_colour_delegate.h"
#include "gui/report_list.h"
#include "gui/tab_control.h"
#include "search/row_cells.h"
#include "shell/alert_log_layout.h"
#include "shell/history_tab_layout.h"

namespace jdrank::gui {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Only copies the rectangle's position and size into ScreenRect's four fields.
ScreenRect Rect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// CustomizeWindowHint makes only the hints listed here apply: title bar, system menu, minimise,
// maximise and close.
constexpr Qt::WindowFlags kWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// The column widths of a list whose model gives the column titles; a width of 0 hides a column.
void SetColumnWidths(QTreeView* list, std::span<const ListColumn> columns) {
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const int width = columns[static_cast<std::size_t>(i)].width;
        // A zero-width column is hidden rather than set to width 0, and it keeps whatever width it
        // had before.
        list->setColumnHidden(i, width == 0);
        if (width > 0)
            list->setColumnWidth(i, width);
    }
}

}  // namespace

MainWindow::MainWindow(ui::UiModel& ui, const RowColouring& colours)
    : QMainWindow(nullptr, kWindowFlags), ui_(ui), colours_(colours) {
    setObjectName("MainWindow");
    setWindowTitle(Text(kWindowTitle));
    setWindowIcon(AppIcon());
    // The first size is the smallest; the lists, the log box and the tabs take any extra room.
    setMinimumSize(kWindowWidth, kWindowHeight);
    resize(kWindowWidth, kWindowHeight);
    // BuildControls must run before ConnectEvents, which uses controls_.at and throws when a name
    // is missing.
    BuildControls();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    ConnectEvents();
    ShowModelState();
    ConnectWriteBack();
    Subscribe();
    // The window stays disabled until ShowAndEnable.
    setEnabled(false);
}

MainWindow::~MainWindow() {
    // listenerId_ is the subscription made in Subscribe.
    ui_.Unsubscribe(listenerId_);
}

void MainWindow::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("窗口");
    setCentralWidget(client);
    // A control's parent must appear earlier in kControls, or be a page of the tab control. A
    // status bar entry is not put in controls_.
    for (const auto& entry : kControls) {
        if (entry.kind == ControlKind::StatusBar) {
            CreateStatusBar(entry);
            continue;
        }
        auto* control = CreateControl(entry, Container(entry.parent));
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
        controls_.emplace(entry.name, control);
        // Every binding whose name matches this entry adds its field, so one box can serve several
        // fields.
        for (const EditBoxBinding& box : kEditBoxes) {
            if (box.name == entry.name)
                editBoxes_.emplace(box.field, control);
        }
    }
}

// An empty parent means the central widget. A parent that is not a control is taken as a tab page
// title, which needs the tab control already built, or controls_.at throws.
QWidget* MainWindow::Container(std::string_view parent) const {
    if (parent.empty())
        return centralWidget();
    if (const auto it = controls_.find(parent); it != controls_.end())
        return it->second;
    const auto* tabs = static_cast<TabControl*>(controls_.at(std::string(kTabControl)));
    return tabs->Page(Text(parent));
}

// Kinds with no widget of their own, and list views absent from kResultLists, get a hidden
// placeholder, so every entry still has a named widget with a geometry. checkBox_ and helpLink_
// keep only the last widget made of their kind.
QWidget* MainWindow::CreateControl(const ControlLayout& entry, QWidget* container) {
    const auto text = Text(entry.text);
    switch (entry.kind) {
        case ControlKind::GroupBox: {
            auto* box = new QGroupBox(text, container);
            box->setFocusPolicy(Qt::NoFocus);
            return box;
        }
        case ControlKind::TransparentLabel:
        case ControlKind::Label:
            return new QLabel(text, container);
        case ControlKind::LineEdit: {
            auto* edit = new QLineEdit(text, container);
            edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
            return edit;
        }
        case ControlKind::MultiLineEdit: {
            auto* edit = new QPlainTextEdit(text, container);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            return edit;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, container);
            button->setAutoDefault(false);
            return button;
        }
        case ControlKind::CheckBox:
            checkBox_ = new QCheckBox(text, container);
            // The check box starts checked.
            checkBox_->setChecked(true);
            return checkBox_;
        case ControlKind::TabControl: {
            QStringList pages;
            for (const auto page : kTabPages)
                pages << Text(page);
            return new TabControl(pages, container);
        }
        case ControlKind::ListView: {
            const auto bound =
                std::find_if(kResultLists.begin(), kResultLists.end(),
                             [&](const ListBinding& b) { return b.name == entry.name; });
            if (bound != kResultLists.end())
                return CreateList(bound->list, container);
            break;
        }
        case ControlKind::ComboBox:
        case ControlKind::EditableComboBox: {
            auto* box = new QComboBox(container);
            box->setEditable(entry.kind == ControlKind::EditableComboBox);
            // The text lists the items separated by '|'; for example "a|b|c" gives three items.
            box->addItems(text.split(QLatin1Char('|')));
            return box;
        }
        case ControlKind::HyperLink:
            helpLink_ = new QLabel(text, container);
            helpLink_->setTextFormat(Qt::PlainText);
            return helpLink_;
        case ControlKind::CommonDialog:
        case ControlKind::StatusBar:
        case ControlKind::Chart:
            break;
    }
    auto* placeholder = new QWidget(container);
    placeholder->hide();
    return placeholder;
}

QWidget* MainWindow::CreateList(ui::ListId id, QWidget* container) {
    auto* list = new QTreeView(container);
    // Only the Items list uses the item columns and ItemTableModel; every other id gets the hit
    // columns and HitTableModel. Both models are children of the view.
    const bool items = id == ui::ListId::Items;
    const std::span<const ListColumn> columns =
        items ? std::span<const ListColumn>(kItemListColumns) : kHitListColumns;
    ResultTableModel* table = nullptr;
    if (items)
        table = itemTable_ = new ItemTableModel(columns, &ItemCell, list);
    else
        table = hitTable_ = new HitTableModel(columns, &HitCell, list);
    auto* proxy = new ReportSortProxy(list);
    proxy->setSourceModel(table);
    list->setModel(proxy);
    MakeReportList(list);
    SetColumnWidths(list, columns);
    FitColumnsToText(list);
    const ui::ListModel& model = ui_.List(id);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Text, ToQColor(model.TextColour()));
    palette.setColor(QPalette::Base, ToQColor(model.BackColour()));
    list->setPalette(palette);
    list->setItemDelegate(new CellColourDelegate(
        colours_, model,
        [proxy](const QModelIndex& index) { return proxy->mapToSource(index).row(); }, list));
    lists_.emplace(id, ResultList{list, proxy, table});
    return list;
}

void MainWindow::CreateStatusBar(const ControlLayout& entry) {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(Text(entry.name));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(entry.height);
    bar->setFocusPolicy(Qt::NoFocus);
    // The labels are added in kStatusParts order, so StatusPart's index follows that table.
    for (const auto& part : kStatusParts) {
        auto* label = new QLabel(Text(part.text), bar);
        label->setTextFormat(Qt::PlainText);  // keywords and shop names show as typed
        label->setMinimumWidth(part.width);   // a longer text (a batch's pair) widens the part
        bar->addWidget(label);
        statusParts_.push_back(label);
    }
    setStatusBar(bar);
}

void MainWindow::ConnectEvents() {
    const auto button = [this](const char* name) {
        return static_cast<QPushButton*>(controls_.at(name));
    };
    // A click reaches the event bound at that time, if any.
    const auto relay = [this, &button](const char* name,
                                       std::function<void()> WindowEvents::*event) {
        connect(button(name), &QPushButton::clicked, this, [this, event] {
            if (events_.*event)
                (events_.*event)();
        });
    };
    searchButton_ = button("按钮1");
    relay("按钮1", &WindowEvents::searchClicked);
    relay("按钮2", &WindowEvents::filterClicked);
    relay("按钮3", &WindowEvents::saveClicked);
    relay("按钮4", &WindowEvents::stopClicked);
    relay("按钮11", &WindowEvents::cookieFileClicked);
    relay("按钮12", &WindowEvents::clearHitsClicked);
    // Enter in an input box of the search starts one while the button allows one.
    for (const std::string_view box : kSearchBoxes) {
        if (auto* edit = qobject_cast<QLineEdit*>(controls_.at(std::string(box)))) {
            connect(edit, &QLineEdit::returnPressed, this, [this] {
                // Enter follows the search button's enabled state, so it cannot start a search the
                // button would refuse.
                if (searchButton_->isEnabled() && events_.searchClicked)
                    events_.searchClicked();
            });
        }
    }
    for (const auto& [id, list] : lists_) {
        // The id is copied into the lambda, so each handler reports its own list.
        connect(list.view, &QAbstractItemView::doubleClicked, this, [this, id = id] {
            if (events_.listDoubleClicked)
                events_.listDoubleClicked(id);
        });
    }
}

void MainWindow::SetHelpLink(const QUrl& address, std::function<void(const std::string&)> open) {
    const auto caption = Text(kHelpCaption);
    // With no address the caption is shown as plain text.
    if (address.isEmpty()) {
        helpLink_->setTextFormat(Qt::PlainText);
        helpLink_->setText(caption);
        return;
    }
    helpLink_->setTextFormat(Qt::RichText);
    helpLink_->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(address.toString(QUrl::FullyEncoded).toHtmlEscaped(), caption.toHtmlEscaped()));
    helpLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    helpLink_->setToolTip(address.toString());
    // Earlier connections are dropped, so a repeated call opens the link once, through the newest
    // callback only.
    disconnect(helpLink_, &QLabel::linkActivated, nullptr, nullptr);
    connect(helpLink_, &QLabel::linkActivated, this,
            [open = std::move(open)](const QString& link) { open(link.toStdString()); });
}

void MainWindow::ShowAndEnable(const std::optional<WindowPlace>& kept) {
    std::vector<ScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(Rect(screen->availableGeometry()));
    const auto placed =
        kept ? PlaceOnScreens(kept->rect, screens, kWindowWidth, kWindowHeight) : std::nullopt;
    if (placed) {
        setGeometry(placed->left, placed->top, placed->width, placed->height);
    } else if (const auto* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    // The window is maximised only when the kept place was used.
    if (placed && kept->maximized)
        showMaximized();
    else
        show();
    setEnabled(true);
}

WindowPlace MainWindow::Place() const {
    // While maximised, the normal geometry is saved, so a restore returns to the size it had
    // before.
    const QRect shown = isMaximized() ? normalGeometry() : geometry();
    return {.rect = Rect(shown), .maximized = isMaximized()};
}

browser::BrowserWindow MainWindow::BrowserPlace() const {
    const QWidget* stop = controls_.at("按钮4");
    // The stop button's rectangle is converted to global coordinates to match the frame geometry.
    const QRect stopRect(stop->mapToGlobal(QPoint(0, 0)), stop->size());
    const QRect available =
        screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), frameGeometry().size());
    return BrowserBeside(Rect(frameGeometry()), Rect(stopRect), Rect(available));
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (onPlaced_)
        onPlaced_();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (onPlaced_)
        onPlaced_();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Example: a window 100 wider and 40 taller than the base size gives a growth of (100, 40). A
    // dimension below the base counts as 0.
    const QSize growth = (size() - QSize(kWindowWidth, kWindowHeight)).expandedTo(QSize(0, 0));
    PlaceAnchored(this, kControls, kAnchors, growth);
    // The history tab's three tables are placed from this window too, with the same growth as the
    // main controls.
    PlaceAnchored(this, kHistoryControls, kHistoryAnchors, growth);
    PlaceAnchored(this, kCompetitorControls, kCompetitorAnchors, growth);
    PlaceAnchored(this, kAlertLogControls, kAlertLogAnchors, growth);
    if (onPlaced_)
        onPlaced_();
}

QTreeView* MainWindow::List(ui::ListId id) const {
    const auto it = lists_.find(id);
    // Returns nullptr for an id that has no list.
    return it == lists_.end() ? nullptr : it->second.view;
}

int MainWindow::ModelRow(ui::ListId id, const QModelIndex& viewIndex) const {
    const auto it = lists_.find(id);
    if (it == lists_.end() || !viewIndex.isValid())
        return -1;
    // Maps a view index through the proxy to the model row; an invalid index or an unknown id
    // gives -1.
    return it->second.proxy->mapToSource(viewIndex).row();
}

QModelIndex MainWindow::ViewIndex(ui::ListId id, int modelRow, int column) const {
    const auto it = lists_.find(id);
    if (it == lists_.end())
        return {};
    const ResultList& list = it->second;
    // Maps the other way, from a model row to the view index after sorting; an unknown id gives an
    // invalid index.
    return list.proxy->mapFromSource(list.table->index(modelRow, column));
}

QLabel* MainWindow::StatusPart(int index) const {
    // An index outside the status parts gives nullptr.
    return index >= 0 && index < static_cast<int>(statusParts_.size())
               ? statusParts_[static_cast<std::size_t>(index)]
               : nullptr;
}

}  // namespace jdrank::gui
