#include "history/alert_dispatch.h"

#include <algorithm>

#include "history/run_summary.h"

namespace jdrank::history {

namespace {

bool IsWatched(Store& store, const RunRecord& run) {
    const auto list = store.WatchList();
    return list && std::any_of(list->begin(), list->end(), [&run](const WatchEntry& entry) {
               return entry.pair.keyword == run.keyword && entry.pair.shop == run.shop;
           });
}

// The pair's last complete run recorded before the run `id` started.
Result<std::optional<RunSummary>> PreviousComplete(Store& store, const RunRecord& run,
                                                   std::int64_t id) {
    auto runs = store.Runs({.keyword = run.keyword, .shop = run.shop});
    if (!runs)
        return Result<std::optional<RunSummary>>::Fail(runs.error());
    std::optional<RunSummary> previous;
    for (const RunSummary& earlier : runs.value()) {
        const bool before = earlier.startedAt < run.startedAt ||
                            (earlier.startedAt == run.startedAt && earlier.id < id);
        if (before && earlier.complete && earlier.id != id)
            previous = earlier;
    }
    return previous;
}

}  // namespace

AlertDispatcher::AlertDispatcher(AlertSettings settings, Line line, Notify notify,
                                 WebhookClient client)
    : settings_(std::move(settings)),
      line_(std::move(line)),
      notify_(std::move(notify)),
      client_(std::move(client)) {}

void AlertDispatcher::SetSettings(AlertSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

AlertSettings AlertDispatcher::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::optional<Alert> AlertDispatcher::AfterRecorded(Store& store, const RunRecord& run,
                                                    std::int64_t id) {
    if (!IsWatched(store, run))
        return std::nullopt;
    const auto previous = PreviousComplete(store, run, id);
    if (!previous) {
        line_("提醒无法判断：" + previous.error());
        return std::nullopt;
    }
    RunSummary summary = SummaryOf(run);
    summary.id = id;
    auto alert = DecideAlert(summary, RunWasBlocked(run), previous.value(), Settings().dropBy);
    if (alert)
        Deliver(*alert, run.finishedAt);
    return alert;
}

void AlertDispatcher::Deliver(const Alert& alert, UnixMs at) {
    const std::string text = AlertText(alert);
    line_("提醒：" + text);
    if (notify_)
        notify_(alert, text);
    const std::string webhook = Settings().webhook;
    if (webhook.empty())
        return;
    const WebhookOutcome outcome = client_.Post(webhook, AlertJson(alert, at));
    if (!outcome.delivered)
        line_("提醒未送达 " + MaskedUrl(webhook) + "：" + outcome.problem + "（尝试 " +
              std::to_string(outcome.attempts) + " 次）");
}

}  // namespace jdrank::history
