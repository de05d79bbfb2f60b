#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "history/alert_format.h"
#include "history/alert_webhook.h"
#include "history/alerts.h"
#include "history/store.h"

namespace jdrank::history {

struct AlertSettings {
    int dropBy = kDefaultAlertDrop;
    int riseBy = 0;         // 0: no alert for a rise
    int topN = 0;           // 0: no alert for entering the top N
    std::string webhook{};  // empty: no webhook
    AlertFormat format = AlertFormat::Auto;
    std::string secret{};  // the robot's signing secret; empty: unsigned. Never shown.
};

// One alert as it went out: when, the pair, its text and what became of it at the webhook.
struct SentAlert {
    enum class Delivery { NoWebhook, Delivered, Failed };
    UnixMs at = 0;  // when it was sent
    std::string keyword{};
    std::string shop{};
    std::string text{};
    Delivery delivery = Delivery::NoWebhook;

    bool operator==(const SentAlert&) const = default;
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
    // Called with each alert once it has been sent (on the sending thread); empty: nobody.
    void SetOnSent(std::function<void(const SentAlert&)> onSent);

    // After `run` was recorded as `id` in `store`: the alert it raised, already delivered.
    std::optional<Alert> AfterRecorded(Store& store, const RunRecord& run, std::int64_t id);
    void Deliver(const Alert& alert, UnixMs at);

  private:
    mutable std::mutex mutex_;  // guards settings_ and onSent_
    AlertSettings settings_;
    std::function<void(const SentAlert&)> onSent_;
    Line line_;
    Notify notify_;
    WebhookClient client_;
};

}  // namespace jdrank::history
