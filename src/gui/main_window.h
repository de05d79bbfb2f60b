#pragma once

#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/result_table_model.h"
#include "shell/main_window_layout.h"
#include "shell/row_colouring.h"
#include "shell/shell.h"
#include "shell/ui_model.h"
#include "shell/window_place.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace jdrank::gui {

// The main window, built from the layout table. It mirrors the window model: every change of
// the model reaches the widgets through the event queue, in order, and what the user types,
// ticks or selects is written back into the model at once. Other threads only ever post to
// this window; they never wait for it. Construct it before a search can run.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(ui::UiModel& ui, const RowColouring& colours);
    ~MainWindow() override;

    // The behaviour of the buttons and of a double-click on a list.
    void BindEvents(WindowEvents events) { events_ = std::move(events); }
    // The page the hyperlink box opens (through `open`); an empty address leaves it plain text.
    void SetHelpLink(const QUrl& address, std::function<void(const std::string&)> open);
    // Shows the window where `kept` puts it on the screens there are (maximized when it was),
    // else centred on its screen, and enables it.
    void ShowAndEnable(const std::optional<WindowPlace>& kept = std::nullopt);
    // The size and place to keep: the window's own, not maximized.
    WindowPlace Place() const;
    // Where a shown browser window opens: beside this window, never over its 停止 button.
    browser::BrowserWindow BrowserPlace() const;
    // Called whenever the window has moved or changed size (and when it is shown).
    void SetOnPlaced(std::function<void()> onPlaced) { onPlaced_ = std::move(onPlaced); }

    QTreeView* List(ui::ListId id) const;
    // The model row a shown row of a result list is (the list may be sorted otherwise); -1
    // when none.
    int ModelRow(ui::ListId id, const QModelIndex& viewIndex) const;
    // Where the view shows a model row; invalid when the view has no such row yet.
    QModelIndex ViewIndex(ui::ListId id, int modelRow, int column = 0) const;
    QLabel* StatusPart(int index) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    QWidget* CreateControl(const ControlLayout& entry, QWidget* container);
    QWidget* CreateList(ui::ListId id, QWidget* container);
    void CreateStatusBar(const ControlLayout& entry);
    QWidget* Container(std::string_view parent) const;
    void ConnectEvents();

    // The model mirror (main_window_mirror.cpp).
    void ShowModelState();
    void Subscribe();
    void ConnectWriteBack();
    void Apply(const ui::Change& change);
    void ApplyListChange(const ui::Change& change);
    void SyncEditBox(ui::EditField field);

    ui::UiModel& ui_;
    const RowColouring& colours_;
    WindowEvents events_;
    int listenerId_ = 0;
    bool applying_ = false;  // a model change is being shown: do not write it back
    std::map<std::string, QWidget*, std::less<>> controls_;
    std::map<ui::EditField, QWidget*> editBoxes_;
    // The model text each multi-line box showed last, so that the user's edit of it keeps what
    // was appended to the model meanwhile.
    std::map<ui::EditField, std::string> shownText_;
    // A result list: its rows in the model's order, shown through a proxy in the order the user
    // chose by a header.
    struct ResultList {
        QTreeView* view;
        QSortFilterProxyModel* proxy;
        ResultTableModel* table;
    };
    std::map<ui::ListId, ResultList> lists_;
    ItemTableModel* itemTable_ = nullptr;
    HitTableModel* hitTable_ = nullptr;
    std::vector<QLabel*> statusParts_;
    QCheckBox* checkBox_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QLabel* helpLink_ = nullptr;
    std::function<void()> onPlaced_;
};

}  // namespace jdrank::gui
