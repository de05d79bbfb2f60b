/*
 * Keeps the recent sent alerts as one JSON list in the settings file, read once when the log is
 * built and rewritten whole after each Add. Parse turns the stored text into entries, skipping
 * malformed ones and keeping the newest kKeptAlerts; Serialise writes them back under the short
 * keys t, k, s, x and d. Add clips the texts, appends under the mutex and drops the oldest, so the
 * stored list stays bounded; Entries hands the window a reversed copy, and AlertCells and
 * DeliveryWords give the list's cells.
 */
#include "shell/alert_log.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/ini/ini_profile.h"
#include "search/row_cells.h"

namespace jdrank {

namespace {

using Delivery = history::SentAlert::Delivery;

// Keyword and shop are cut to this many bytes, the alert's text to twice as many.
constexpr std::size_t kKeptTextBytes = 200;

// The codes kept in the file.
std::string_view DeliveryCode(Delivery delivery) {
    switch (delivery) {
        case Delivery::Delivered:
            return "delivered";
        case Delivery::Failed:
            return "failed";
        case Delivery::NoWebhook:
            break;
    }
    // NoWebhook, and any value outside the listed cases, is stored as "none".
    return "none";
}

Delivery DeliveryOfCode(std::string_view code) {
    if (code == "delivered")
        return Delivery::Delivered;
    // Any other code, including the empty one that `text` gives for a missing key, reads as
    // NoWebhook, so an unknown code never loses the entry.
    return code == "failed" ? Delivery::Failed : Delivery::NoWebhook;
}

// The kept list: entries that are not objects of the expected fields are skipped.
std::vector<history::SentAlert> Parse(const std::string& value) {
    std::vector<history::SentAlert> alerts;
    // With exceptions off, invalid or empty text gives a discarded value, which is not an array,
    // so an unreadable setting yields an empty list.
    const auto list = nlohmann::json::parse(value, nullptr, false);
    if (!list.is_array())
        return alerts;
    for (const auto& entry : list) {
        // The time is the only required field; missing or non-string texts become empty strings
        // below.
        if (!entry.is_object() || !entry.value("t", nlohmann::json()).is_number_integer())
            continue;
        const auto text = [&entry](const char* key) {
            const auto found = entry.find(key);
            return found != entry.end() && found->is_string() ? found->get<std::string>()
                                                              : std::string();
        };
        alerts.push_back({.at = entry["t"].get<history::UnixMs>(),
                          .keyword = text("k"),
                          .shop = text("s"),
                          .text = text("x"),
                          .delivery = DeliveryOfCode(text("d"))});
    }
    // The list is oldest first, so erasing from the front keeps the newest: 60 stored entries
    // leave the last 50.
    if (alerts.size() > static_cast<std::size_t>(kKeptAlerts))
        alerts.erase(alerts.begin(), alerts.end() - kKeptAlerts);
    return alerts;
}

// At most `bytes` of `text`, cut before a character that would not fit whole, so that a long
// keyword never pushes the settings file towards its cap.
std::string Clipped(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a lead byte;
    // text[end] exists because the text is longer than `bytes`. With bytes 200 and a three-byte
    // character starting at 199, end becomes 199.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "…";
}

// One line of JSON (its escapes keep line breaks out of the file); bad UTF-8 is replaced.
std::string Serialise(const std::vector<history::SentAlert>& alerts) {
    nlohmann::json list = nlohmann::json::array();
    for (const history::SentAlert& alert : alerts) {
        list.push_back({{"t", alert.at},
                        {"k", alert.keyword},
                        {"s", alert.shop},
                        {"x", alert.text},
                        {"d", DeliveryCode(alert.delivery)}});
    }
    // Indent -1 gives one compact line; ensure_ascii false keeps non-ASCII text as UTF-8; the
    // replace handler substitutes invalid UTF-8 instead of throwing.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string_view DeliveryWords(Delivery delivery) {
    switch (delivery) {
        case Delivery::Delivered:
            return "已送达";
        case Delivery::Failed:
            return "未送达";
        case Delivery::NoWebhook:
            break;
    }
    return "未设置 Webhook";
}

std::vector<std::string> AlertCells(const history::SentAlert& alert) {
    // `at` counts milliseconds since the Unix epoch.
    const std::chrono::system_clock::time_point at{std::chrono::milliseconds(alert.at)};
    return {TimeCell(at), alert.keyword, alert.shop, std::string(DeliveryWords(alert.delivery)),
            alert.text};
}

AlertLog::AlertLog(std::filesystem::path settingsFile)
    : settingsFile_(std::move(settingsFile)),
      entries_(Parse(platform::ReadProfileString(settingsFile_, kAlertLogSection, kAlertLogKey))) {}

void AlertLog::Add(const history::SentAlert& alert) {
    // Clipping works on a copy before the lock is taken, so the lock covers only the list and the
    // write.
    history::SentAlert kept = alert;
    kept.keyword = Clipped(alert.keyword, kKeptTextBytes);
    kept.shop = Clipped(alert.shop, kKeptTextBytes);
    kept.text = Clipped(alert.text, 2 * kKeptTextBytes);
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(kept));
    if (entries_.size() > static_cast<std::size_t>(kKeptAlerts))
        entries_.erase(entries_.begin());
    // Writing under the lock keeps concurrent Adds from writing the file out of order.
    platform::WriteProfileString(settingsFile_, kAlertLogSection, kAlertLogKey,
                                 Serialise(entries_));
}

std::vector<history::SentAlert> AlertLog::Entries() const {
    std::lock_guard lock(mutex_);
    // The reversed copy is made under the lock, so the caller holds a snapshot newest first.
    return {entries_.rbegin(), entries_.rend()};
}

}  // namespace jdrank
