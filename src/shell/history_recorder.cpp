/*
 * Records each finished search through a run recorder that shares an alert dispatcher. The
 * dispatcher's log lines go to the log box, and its alerts go to the SetOnAlert callback. While
 * runs are recorded elsewhere, OnFinished skips them and Recorded runs the alert and onRecorded
 * steps instead.
 */
#include "shell/history_recorder.h"

namespace jdrank {

// alerts_ is declared before recorder_, so it is built first and the recorder receives an already
// constructed dispatcher.
HistoryRecorder::HistoryRecorder(std::filesystem::path file, ui::UiModel& ui)
    : ui_(ui),
      alerts_(
          {},
          [this](const std::string& line) {
              ui_.AppendEditText(ui::EditField::Log, line + "\r\n");
          },
          [this](const history::Alert&, const std::string& text) { Notify(text); }),
      recorder_(std::move(file), alerts_) {}

void HistoryRecorder::OnFinished(const SearchResult& result) {
    if (elsewhere_)
        return;
    const auto recorded = recorder_.Record(result);
    if (!recorded)
        ui_.AppendEditText(ui::EditField::Log,
                           std::string(kNotRecorded) + recorded.error() + "\r\n");
    std::function<void()> onRecorded;
    {
        std::lock_guard lock(mutex_);
        // The callback is copied under the lock and called after the lock is released, so a
        // callback that sets a callback does not lock mutex_ a second time.
        onRecorded = onRecorded_;
    }
    if (recorded && onRecorded)
        onRecorded();
}

void HistoryRecorder::Recorded(history::Store& store, const history::RunRecord& run,
                               std::int64_t id) {
    alerts_.AfterRecorded(store, run, id);
    std::function<void()> onRecorded;
    {
        std::lock_guard lock(mutex_);
        onRecorded = onRecorded_;
    }
    if (onRecorded)
        onRecorded();
}

void HistoryRecorder::SetOnRecorded(std::function<void()> onRecorded) {
    std::lock_guard lock(mutex_);
    onRecorded_ = std::move(onRecorded);
}

void HistoryRecorder::SetOnAlert(std::function<void(const std::string&)> onAlert) {
    std::lock_guard lock(mutex_);
    onAlert_ = std::move(onAlert);
}

void HistoryRecorder::Notify(const std::string& text) {
    std::function<void(const std::string&)> onAlert;
    {
        std::lock_guard lock(mutex_);
        onAlert = onAlert_;
    }
    if (onAlert)
        onAlert(text);
}

}  // namespace jdrank
