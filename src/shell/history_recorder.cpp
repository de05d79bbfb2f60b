#include "shell/history_recorder.h"

#include "history/run_from_result.h"
#include "platform/text/utf8_path.h"

namespace jdrank {

std::filesystem::path DefaultHistoryPath(const std::filesystem::path& programFolder) {
    const auto folder = programFolder / "data";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder / "history.sqlite";
}

HistoryRecorder::HistoryRecorder(std::filesystem::path file, ui::UiModel& ui)
    : file_(std::move(file)), ui_(ui) {}

void HistoryRecorder::OnFinished(const SearchResult& result) {
    const auto recorded = Record(result);
    if (!recorded)
        ui_.AppendEditText("编辑框4", std::string(kNotRecorded) + recorded.error() + "\r\n");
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
    const auto id = store_->Record(history::RunFromResult(result));
    if (!id)
        return history::Status::Fail(id.error());
    return history::Done{};
}

void HistoryRecorder::SetOnRecorded(std::function<void()> onRecorded) {
    std::lock_guard lock(mutex_);
    onRecorded_ = std::move(onRecorded);
}

}  // namespace jdrank
