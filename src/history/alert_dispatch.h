#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "history/alert_webhook.h"
#include "history/alerts.h"
#include "history/store.h"

namespace jdrank::history {

struct AlertSettings {
    int dropBy = kDefaultAlertDrop;
    std::string webhook{};  // empty: no webhook
};

// Decides the alert of each recorded run of a watched pair and writes it once: a line to
// `line` (stderr, the log box), `notify` (the tray) when set, and the webhook when one is set.
// The webhook's failures become lines too; nothing here fails a search. Lines never hold the
// whole webhook address. Settings may change from another thread.
class AlertDispatcher {
  public:
    using Line = std::function<void(const std::string&)>;
    using Notify = std::function<void(const Alert&, const std::string& text)>;

    AlertDispatcher(AlertSettings settings, Line line, Notify notify = {},
                    WebhookClient client = {});

    void SetSettings(AlertSettings settings);
    AlertSettings Settings() const;

    // After `run` was recorded as `id` in `store`: the alert it raised, already delivered.
    std::optional<Alert> AfterRecorded(Store& store, const RunRecord& run, std::int64_t id);
    void Deliver(const Alert& alert, UnixMs at);

  private:
    mutable std::mutex mutex_;  // guards settings_
    AlertSettings settings_;
    Line line_;
    Notify notify_;
    WebhookClient client_;
};

}  // namespace jdrank::history
