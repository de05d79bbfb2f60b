#include "shell/history_recorder.h"

#include "history/run_from_result.h"
#include "platform/text/utf8_path.h"

namespace jdrank {

std::filesystem::path HistoryPathIn(const std::filesystem::path& programFolder) {
    return programFolder / "data" / "history.sqlite";
}

std::filesystem::path DefaultHistoryPath(const std::filesystem::path& programFolder) {
    const auto file = HistoryPathIn(programFolder);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return file;
}

HistoryRecorder::HistoryRecorder(std::filesystem::path file, ui::UiModel& ui)
    : file_(std::move(file)),
      ui_(ui),
      alerts_(
          {},
          [this](const std::string& line) {
              ui_.AppendEditText(ui::EditField::Log, line + "\r\n");
          },
          [this](const history::Alert&, const std::string& text) { Notify(text); }) {}

void HistoryRecorder::OnFinished(const SearchResult& result) {
    const auto recorded = Record(result);
    if (!recorded)
        ui_.AppendEditText(ui::EditField::Log,
                           std::string(kNotRecorded) + recorded.error() + "\r\n");
    std::function<void()> onRecorded;
    {
        std::lock_guard lock(mutex_);
        onRecorded = onRecorded_;
    }
    if (recorded && onRecorded)
        onRecorded();
}

history::Status HistoryRecorder::Record(const SearchResult& result) {
    if (!store_) {
        auto opened = history::HistoryStore::Open(platform::Utf8FromPath(file_));
        if (!opened)
            return history::Status::Fail(opened.error());
        store_.emplace(std::move(opened.value()));
    }
    const history::RunRecord run = history::RunFromResult(result);
    const auto id = store_->Record(run);
    if (!id)
        return history::Status::Fail(id.error());
    alerts_.AfterRecorded(*store_, run, id.value());
    return history::Done{};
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
