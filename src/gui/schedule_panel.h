#pragma once

#include <QObject>
#include <functional>

#include "shell/run_schedule.h"
#include "shell/schedule_control.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
class QWidget;

namespace jdrank {
class Shell;
}

namespace jdrank::gui {

// 定时运行 of the history tab: while the window is open (or sits in the tray) the watch list runs
// at the planned times (with the watch list's polite pause), never while a search or the list
// still runs. The next run time shows in the status bar. The settings are kept in the settings
// file and come back at the next start.
class SchedulePanel : public QObject {
    Q_OBJECT
  public:
    using Clock = std::function<RunSchedule::TimePoint()>;
    SchedulePanel(QWidget* page, QStatusBar* bar, Shell& shell, Clock clock = {},
                  RunSchedule::Delay delay = {});

    QCheckBox* Enabled() const { return enabled_; }
    QLineEdit* Time() const { return time_; }
    QLineEdit* Hours() const { return hours_; }
    QLabel* NextRun() const { return next_; }
    const RunSchedule& Schedule() const { return control_.Schedule(); }
    // What the timer does: starts the watch list when it is due.
    void Tick();

  private:
    void Build(QWidget* page);
    void Apply();
    void Show(const ScheduleView& view);
    void ShowNext();

    Clock clock_;
    ScheduleControl control_;
    QCheckBox* enabled_ = nullptr;
    QLineEdit* time_ = nullptr;
    QLineEdit* hours_ = nullptr;
    QLabel* next_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace jdrank::gui
