/*
 * Records finished searches in the history file, opening a new store connection on each call. The
 * file name is read under the mutex, so the window can switch files between searches. Both public
 * Record overloads lead into the pointer form, which may add the watch pair, then records the run
 * and passes the new id to the alert dispatcher. A search held back by a resting profile returns
 * at once, without opening the file.
 */
#include "workflow/run_recorder.h"

#include "history/run_from_result.h"
#include "history/store_factory.h"
#include "platform/text/utf8_path.h"
#include "search/search_summary.h"

namespace jdrank::workflow {

std::filesystem::path RunRecorder::File() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void RunRecorder::SetFile(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    file_ = std::move(file);
}

history::Status RunRecorder::Record(const SearchResult& result, bool watch) {
    // The search's pair: its region is the one of the settings or options.
    const history::WatchPair pair{.keyword = result.request.keyword,
                                  .shop = result.request.wantedShop,
                                  .pages = result.request.pages,
                                  .shopId = result.request.wantedShopId,
                                  .sku = result.request.wantedSku};
    // A null pointer skips the watch step; the pair lives in this frame until the call returns.
    return Record(result, watch ? &pair : nullptr);
}

history::Status RunRecorder::Record(const SearchResult& result, const history::WatchPair& watch) {
    return Record(result, &watch);
}

history::Status RunRecorder::Record(const SearchResult& result, const history::WatchPair* watch) {
    if (SentNothingWhileResting(result))
        return history::Done{};  // nothing was read: no run to keep
    // File() copies the path under the lock; stop_ lets the open stop waiting for another
    // program's lock on the file.
    auto opened = history::OpenStore(platform::Utf8FromPath(File()), {.stop = stop_});
    if (!opened)
        return history::Status::Fail(opened.error());
    history::Store& store = *opened.value();
    // The pair is watched before the run is stored, and a failure here returns before any run is
    // written.
    if (watch) {
        const auto watched = store.Watch(*watch);
        if (!watched)
            return history::Status::Fail(watched.error());
    }
    const history::RunRecord run = history::RunFromResult(result);
    const auto id = store.Record(run);
    if (!id)
        return history::Status::Fail(id.error());
    // Alerts run only after a successful record, with the id the store gave the run.
    alerts_.AfterRecorded(store, run, id.value());
    return history::Done{};
}

}  // namespace jdrank::workflow
