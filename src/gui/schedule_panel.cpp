#include "gui/schedule_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "shell/schedule_layout.h"
#include "shell/settings_file.h"
#include "shell/shell.h"
#include "shell/watch_settings.h"

namespace jdrank::gui {

namespace {

constexpr int kTickMs = 15000;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SchedulePanel::SchedulePanel(QWidget* page, QStatusBar* bar, Shell& shell, Clock clock,
                             RunSchedule::Delay delay)
    : QObject(page),
      shell_(shell),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      schedule_(std::move(delay)) {
    Build(page);
    Restore();
    next_ = new QLabel(bar);
    next_->setObjectName(QStringLiteral("定时运行状态"));
    bar->addPermanentWidget(next_);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_->start(kTickMs);
    Apply();
}

// The settings of the last session, from the settings file.
void SchedulePanel::Restore() {
    const ScheduleSettings stored =
        LoadScheduleSettings(SettingsPath(shell_.Options().programFolder));
    const QSignalBlocker block(enabled_);
    enabled_->setChecked(stored.enabled);
    time_->setText(QString::asprintf("%02d:%02d", stored.hour, stored.minute));
    hours_->setText(QString::number(stored.everyHours));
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
    ScheduleSettings settings = schedule_.Settings();
    settings.enabled = enabled_->isChecked();
    const QStringList parts = time_->text().trimmed().split(QLatin1Char(':'));
    bool hourOk = false, minuteOk = false, hoursOk = false;
    const int hour = parts.size() == 2 ? parts[0].toInt(&hourOk) : -1;
    const int minute = parts.size() == 2 ? parts[1].toInt(&minuteOk) : -1;
    if (hourOk && minuteOk && hour >= 0 && hour < 24 && minute >= 0 && minute < 60) {
        settings.hour = hour;
        settings.minute = minute;
    }
    time_->setText(QString::asprintf("%02d:%02d", settings.hour, settings.minute));
    const int every = hours_->text().trimmed().toInt(&hoursOk);
    if (hoursOk && every >= 0 && every <= kMaxEveryHours)
        settings.everyHours = every;
    hours_->setText(QString::number(settings.everyHours));
    if (settings != schedule_.Settings())
        SaveScheduleSettings(SettingsPath(shell_.Options().programFolder), settings);
    if (settings != schedule_.Settings() || !schedule_.Due())
        schedule_.Configure(settings, clock_());
    ShowNext();
}

void SchedulePanel::Tick() {
    const bool running = shell_.WatchListRunning() || shell_.Search().Running();
    if (schedule_.ShouldStart(clock_(), running) && !shell_.History().Pairs().empty())
        shell_.RunWatchList();
    ShowNext();
}

void SchedulePanel::ShowNext() {
    const auto due = schedule_.Due();
    next_->setText(due ? "下次定时运行：" + QString::fromStdString(ScheduleTimeText(*due))
                       : QString());
    if (onNext_)
        onNext_(next_->text());
}

void SchedulePanel::RunNow() {
    const bool running = shell_.WatchListRunning() || shell_.Search().Running();
    if (!running && !shell_.History().Pairs().empty())
        shell_.RunWatchList();
}

}  // namespace jdrank::gui
