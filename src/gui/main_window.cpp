#include "gui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeWidget>
#include <limits>

#include "gui/anchored_layout.h"
#include "gui/app_icon.h"
#include "gui/cell_colour_delegate.h"
#include "gui/report_list.h"
#include "gui/tab_control.h"
#include "shell/history_tab_layout.h"

namespace jdrank::gui {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr Qt::WindowFlags kWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

template <std::size_t N>
void SetColumns(QTreeWidget* list, const std::array<ListColumn, N>& columns) {
    QStringList titles;
    for (const auto& column : columns)
        titles << Text(column.title);
    list->setColumnCount(static_cast<int>(N));
    list->setHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(N); ++i) {
        const int width = columns[static_cast<std::size_t>(i)].width;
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
    BuildControls();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    ConnectEvents();
    ShowModelState();
    ConnectWriteBack();
    Subscribe();
    setEnabled(false);
}

MainWindow::~MainWindow() {
    ui_.Unsubscribe(listenerId_);
}

void MainWindow::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("窗口");
    setCentralWidget(client);
    for (const auto& entry : kControls) {
        if (entry.kind == ControlKind::StatusBar) {
            CreateStatusBar(entry);
            continue;
        }
        auto* control = CreateControl(entry, Container(entry.parent));
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
        controls_.emplace(entry.name, control);
    }
}

QWidget* MainWindow::Container(std::string_view parent) const {
    if (parent.empty())
        return centralWidget();
    if (const auto it = controls_.find(parent); it != controls_.end())
        return it->second;
    const auto* tabs = static_cast<TabControl*>(controls_.at(std::string(kTabControl)));
    return tabs->Page(Text(parent));
}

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
            checkBox_->setChecked(true);
            return checkBox_;
        case ControlKind::TabControl: {
            QStringList pages;
            for (const auto page : kTabPages)
                pages << Text(page);
            return new TabControl(pages, container);
        }
        case ControlKind::ListView:
            return CreateList(entry, container);
        case ControlKind::ComboBox: {
            auto* box = new QComboBox(container);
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

QWidget* MainWindow::CreateList(const ControlLayout& entry, QWidget* container) {
    auto* list = new QTreeWidget(container);
    MakeReportList(list);
    auto* model = ListModelNamed(entry.name);
    if (model == &ui_.ItemList())
        SetColumns(list, kItemListColumns);
    else
        SetColumns(list, kHitListColumns);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Text, ToQColor(model->TextColour()));
    palette.setColor(QPalette::Base, ToQColor(model->BackColour()));
    list->setPalette(palette);
    list->setItemDelegate(new CellColourDelegate(
        colours_, *model,
        [list](const QModelIndex& index) { return ModelRow(list->itemFromIndex(index)); }, list));
    lists_.emplace(entry.name, list);
    return list;
}

void MainWindow::CreateStatusBar(const ControlLayout& entry) {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(Text(entry.name));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(entry.height);
    bar->setFocusPolicy(Qt::NoFocus);
    for (const auto& part : kStatusParts) {
        auto* label = new QLabel(Text(part.text), bar);
        label->setTextFormat(Qt::PlainText);  // keywords and shop names show as typed
        label->setMinimumWidth(part.width);   // a longer text (a batch's pair) widens the part
        bar->addWidget(label);
        statusParts_.push_back(label);
    }
    setStatusBar(bar);
}

ui::ListModel* MainWindow::ListModelNamed(std::string_view name) {
    if (name == ui_.ItemList().Name())
        return &ui_.ItemList();
    if (name == ui_.HitList().Name())
        return &ui_.HitList();
    return nullptr;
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
    for (const auto& [name, list] : lists_) {
        auto* model = ListModelNamed(name);
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, model] {
            if (events_.listDoubleClicked)
                events_.listDoubleClicked(*model);
        });
    }
}

void MainWindow::SetHelpLink(const QUrl& address, std::function<void(const std::string&)> open) {
    const auto caption = Text(kHelpCaption);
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
    disconnect(helpLink_, &QLabel::linkActivated, nullptr, nullptr);
    connect(helpLink_, &QLabel::linkActivated, this,
            [open = std::move(open)](const QString& link) { open(link.toStdString()); });
}

void MainWindow::ShowAndEnable() {
    if (const auto* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    setEnabled(true);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const QSize growth = (size() - QSize(kWindowWidth, kWindowHeight)).expandedTo(QSize(0, 0));
    PlaceAnchored(this, kControls, kAnchors, growth);
    PlaceAnchored(this, kHistoryControls, kHistoryAnchors, growth);
    PlaceAnchored(this, kCompetitorControls, kCompetitorAnchors, growth);
}

QTreeWidget* MainWindow::List(std::string_view name) const {
    const auto it = lists_.find(name);
    return it == lists_.end() ? nullptr : it->second;
}

QLabel* MainWindow::StatusPart(int index) const {
    return index >= 0 && index < static_cast<int>(statusParts_.size())
               ? statusParts_[static_cast<std::size_t>(index)]
               : nullptr;
}

}  // namespace jdrank::gui
