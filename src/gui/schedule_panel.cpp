/*
 * Builds the schedule controls of a page from the kScheduleControls layout and keeps them in step
 * with a ScheduleControl, which owns the schedule's rules. Finished edits and checkbox toggles
 * call Apply. Apply hands the typed values and the current time to the control and shows whatever
 * view it returns. A repeating QTimer calls Tick with the same clock. After each apply or tick,
 * the status-bar label is refreshed with the control's next-run text.
 */
#include "gui/schedule_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "shell/schedule_layout.h"

namespace jdrank::gui {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SchedulePanel::SchedulePanel(QWidget* page, QStatusBar* bar, Shell& shell, Clock clock,
                             RunSchedule::Delay delay)
    : QObject(page),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      control_(shell, std::move(delay)) {
    // Build must come first, because Show writes into the boxes it creates.
    Build(page);
    // The saved settings come back through Restore and are shown without being applied again.
    Show(control_.Restore(clock_()));
    next_ = new QLabel(bar);
    next_->setObjectName(QStringLiteral("定时运行状态"));
    bar->addPermanentWidget(next_);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    // kScheduleTickMs sets how often Tick asks the control whether a run is due.
    timer_->start(kScheduleTickMs);
    ShowNext();
}

// What the control says the boxes show, without reapplying it.
void SchedulePanel::Show(const ScheduleView& view) {
    // Only the checkbox's toggled signal would apply the view again; setText on a line edit does
    // not emit editingFinished, so the edits need no blocker.
    const QSignalBlocker block(enabled_);
    enabled_->setChecked(view.enabled);
    time_->setText(Text(view.time));
    hours_->setText(Text(view.hours));
}

void SchedulePanel::Build(QWidget* page) {
    for (const auto& entry : kScheduleControls) {
        QWidget* control = nullptr;
        if (entry.kind == ControlKind::CheckBox) {
            control = enabled_ = new QCheckBox(Text(entry.text), page);
            connect(enabled_, &QCheckBox::toggled, this, [this] { Apply(); });
        } else if (entry.kind == ControlKind::LineEdit) {
            auto* edit = new QLineEdit(Text(entry.text), page);
            (entry.name == kScheduleTime ? time_ : hours_) = edit;
            connect(edit, &QLineEdit::editingFinished, this, [this] { Apply(); });
            control = edit;
        } else {
            control = new QLabel(Text(entry.text), page);
        }
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
}

void SchedulePanel::Apply() {
    // The control may rewrite what was typed, and its returned view replaces the boxes' contents.
    Show(control_.Apply({.enabled = enabled_->isChecked(),
                         .time = time_->text().toStdString(),
                         .hours = hours_->text().toStdString()},
                        clock_()));
    ShowNext();
}

void SchedulePanel::Tick() {
    control_.Tick(clock_());
    ShowNext();
}

void SchedulePanel::ShowNext() {
    next_->setText(Text(control_.NextRunText()));
}

}  // namespace jdrank::gui
