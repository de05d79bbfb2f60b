#pragma once

#include <QObject>
#include <functional>

#include "shell/store_control.h"

class QLineEdit;
class QWidget;

namespace jdrank {
class Shell;
}

namespace jdrank::gui {

// The 历史数据库 box of the 设置 page: the store address kept in the settings file, applied to
// the window's store when edited (the shell's rules); what became of it goes to the log box, and
// `changed` is told when the store was changed.
class StorePanel : public QObject {
  public:
    StorePanel(QWidget* settingsPage, Shell& shell, std::function<void()> changed);

    QLineEdit* Edit() const { return edit_; }

  private:
    void Apply();

    Shell& shell_;
    StoreControl control_;
    std::function<void()> changed_;
    QLineEdit* edit_ = nullptr;
};

}  // namespace jdrank::gui
