#pragma once

#include <QMainWindow>
#include <QUrl>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/main_window_layout.h"
#include "shell/row_colouring.h"
#include "shell/shell.h"
#include "shell/ui_model.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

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
    // Centres the window on its screen, shows it and enables it.
    void ShowAndEnable();

    QTreeWidget* List(std::string_view name) const;
    // The model row an item of a result list shows; -1 when none.
    static int ModelRow(const QTreeWidgetItem* item);
    QLabel* StatusPart(int index) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    QWidget* CreateControl(const ControlLayout& entry, QWidget* container);
    QWidget* CreateList(const ControlLayout& entry, QWidget* container);
    void CreateStatusBar(const ControlLayout& entry);
    QWidget* Container(std::string_view parent) const;
    void ConnectEvents();
    ui::ListModel* ListModelNamed(std::string_view name);

    // The model mirror (main_window_mirror.cpp).
    void ShowModelState();
    void Subscribe();
    void ConnectWriteBack();
    void Apply(const ui::Change& change);
    void ApplyListChange(const ui::Change& change);
    void SyncEditBox(const std::string& name);

    ui::UiModel& ui_;
    const RowColouring& colours_;
    WindowEvents events_;
    int listenerId_ = 0;
    bool applying_ = false;  // a model change is being shown: do not write it back
    std::map<std::string, QWidget*, std::less<>> controls_;
    // The model text each multi-line box showed last, so that the user's edit of it keeps what
    // was appended to the model meanwhile.
    std::map<std::string, std::string, std::less<>> shownText_;
    std::map<std::string, QTreeWidget*, std::less<>> lists_;
    // Each list's items in the model's row order; each item knows its row too.
    std::map<std::string, std::vector<QTreeWidgetItem*>, std::less<>> rowItems_;
    std::vector<QLabel*> statusParts_;
    QCheckBox* checkBox_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QLabel* helpLink_ = nullptr;
};

}  // namespace jdrank::gui
