/*
 * Turns each recorded run of a watched pair into at most one alert and sends it. AfterRecorded
 * checks the watch list and compares the run with the pair's previous complete run in the same
 * region. DecideAlert then applies the thresholds from the current settings. Deliver writes a
 * line, notifies, posts to the webhook when one is set, and reports the result to onSent. Settings
 * and onSent are guarded by mutex_ and copied out before use, so the webhook post runs without
 * holding the lock.
 */
#include "history/alert_dispatch.h"

#include <algorithm>
#include <chrono>

#include "history/pair_runs.h"
#include "history/run_summary.h"

namespace jdrank::history {

namespace {

// The run's keyword, shop, shop id and SKU as a pair; its region as recorded.
template <typename Run>
WatchPair PairOfRun(const Run& run) {
    return {.keyword = run.keyword,
            .shop = run.shop,
            .region = run.region,
            .shopId = run.shopId,
            .sku = run.sku};
}

// A pair of the watch list holds the run: same keys, and the pair's region when it names one.
bool IsWatched(Store& store, const RunRecord& run) {
    const auto list = store.WatchList();
    // If the watch list cannot be read, the run counts as not watched, so no alert is raised.
    return list && std::any_of(list->begin(), list->end(), [&run](const WatchEntry& entry) {
               WatchPair pair = PairOfRun(run);
               // An entry with no region matches the run in any region, because the run's region
               // is cleared before the comparison.
               if (entry.pair.region.empty())
                   pair.region.clear();
               return SamePair(entry.pair, pair);
           });
}

// The pair's last complete run recorded in the same region before `run` started.
Result<std::optional<RunSummary>> PreviousComplete(Store& store, const RunSummary& run) {
    RunFilter filter = PairFilter(PairOfRun(run));
    // The filter is narrowed to the run's own region, so the run is compared only with runs
    // recorded there.
    filter.region = run.region;
    auto runs = store.Runs(filter);
    if (!runs)
        return Result<std::optional<RunSummary>>::Fail(runs.error());
    return PreviousInRegion(runs.value(), run);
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

void AlertDispatcher::SetOnSent(std::function<void(const SentAlert&)> onSent) {
    std::lock_guard lock(mutex_);
    onSent_ = std::move(onSent);
}

std::optional<Alert> AlertDispatcher::AfterRecorded(Store& store, const RunRecord& run,
                                                    std::int64_t id) {
    if (!IsWatched(store, run))
        return std::nullopt;
    RunSummary summary = SummaryOf(run);
    // The summary takes the id the run was stored under before it is compared with earlier runs.
    summary.id = id;
    const auto previous = PreviousComplete(store, summary);
    if (!previous) {
        // An unreadable history gives only a line and no alert; nothing is thrown back to the
        // search.
        line_("提醒无法判断：" + previous.error());
        return std::nullopt;
    }
    // The settings are copied once under the lock, so a concurrent SetSettings cannot change the
    // rules midway.
    const AlertSettings settings = Settings();
    auto alert = DecideAlert(
        summary, BlockReasonOf(run), previous.value(),
        AlertRules{.dropBy = settings.dropBy, .riseBy = settings.riseBy, .topN = settings.topN});
    // The alert is delivered before it is returned, so the caller receives an alert that has
    // already gone out.
    if (alert)
        Deliver(*alert, run.finishedAt);
    return alert;
}

void AlertDispatcher::Deliver(const Alert& alert, UnixMs at) {
    const std::string text = AlertText(alert);
    line_("提醒：" + text);
    if (notify_)
        notify_(alert, text);
    AlertSettings settings;
    std::function<void(const SentAlert&)> onSent;
    {
        std::lock_guard lock(mutex_);
        settings = settings_;
        onSent = onSent_;
    }
    const std::string& webhook = settings.webhook;
    // The sent time is the current Unix millisecond count; the run's finish time `at` goes only
    // into the message.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    SentAlert sent{.at = now, .keyword = alert.keyword, .shop = alert.shop, .text = text};
    if (!webhook.empty()) {
        const WebhookMessage message =
            AlertMessage(alert, at, settings.format, webhook, settings.secret, now);
        const WebhookOutcome outcome = client_.Post(message.url, message.body);
        sent.delivery =
            outcome.delivered ? SentAlert::Delivery::Delivered : SentAlert::Delivery::Failed;
        // A failed post becomes a line with the masked address, the problem and the attempt count;
        // with no webhook, delivery stays NoWebhook.
        if (!outcome.delivered)
            line_("提醒未送达 " + MaskedUrl(webhook) + "：" + outcome.problem + "（尝试 " +
                  std::to_string(outcome.attempts) + " 次）");
    }
    // onSent runs on this thread, after every delivery attempt, whether or not a webhook is set.
    if (onSent)
        onSent(sent);
}

}  // namespace jdrank::history
