#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include "history/alert_dispatch.h"
#include "history/history_store.h"
#include "search/search_listener.h"
#include "shell/ui_model.h"
#include "workflow/run_recorder.h"

namespace jdrank {

// What the log box says when a search could not be recorded.
inline constexpr std::string_view kNotRecorded = "历史记录未保存：";

// Records every finished search of the window in the history file, on the search's job thread. When
// the file cannot be opened or written the log box says so; the search's results stand.
class HistoryRecorder : public SearchListener {
  public:
    HistoryRecorder(std::filesystem::path file, ui::UiModel& ui);

    void OnFinished(const SearchResult& result) override;
    // Records into `file` (a path or a postgresql:// address) from the next search on.
    void SetFile(std::filesystem::path file) { recorder_.SetFile(std::move(file)); }

    // While set, finished searches are recorded by whoever runs them (the claims of a shared
    // store record a run and finish its claim in one transaction), not here.
    void SetRecordedElsewhere(bool elsewhere) { elsewhere_ = elsewhere; }
    // A run recorded elsewhere: its alert and the `onRecorded` call, as for a run recorded here.
    void Recorded(history::Store& store, const history::RunRecord& run, std::int64_t id);

    // Called (on the job thread) after each search has been recorded; empty: nobody.
    void SetOnRecorded(std::function<void()> onRecorded);

    // The alerts of recorded runs of watched pairs: a line in the log box, `onAlert` (on the job
    // thread; the window's tray) and the webhook of the settings.
    history::AlertDispatcher& Alerts() { return alerts_; }
    void SetOnAlert(std::function<void(const std::string& text)> onAlert);

  private:
    void Notify(const std::string& text);

    ui::UiModel& ui_;
    std::atomic<bool> elsewhere_ = false;
    std::mutex mutex_;  // guards onRecorded_ and onAlert_
    std::function<void()> onRecorded_;
    std::function<void(const std::string&)> onAlert_;
    history::AlertDispatcher alerts_;
    workflow::RunRecorder recorder_;
};

}  // namespace jdrank
