#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "history/alert_dispatch.h"

namespace jdrank {

// The last alerts sent, for the 历史 tab's list: kept in the settings file (section "提醒记录",
// one JSON list under "最近"), so that they are there after a restart, at most kKeptAlerts.
inline constexpr std::string_view kAlertLogSection = "提醒记录";
inline constexpr std::string_view kAlertLogKey = "最近";
inline constexpr int kKeptAlerts = 50;

// A list's cells for one alert: 时间 (local), 关键字, 店铺, 送达, 提醒.
inline constexpr int kAlertCellCount = 5;
std::vector<std::string> AlertCells(const history::SentAlert& alert);
// 已送达, 未送达 or 未设置 Webhook.
std::string_view DeliveryWords(history::SentAlert::Delivery delivery);

// Thread-safe: alerts are added on a search's thread and read on the window's.
class AlertLog {
  public:
    // Reads what the settings file holds (nothing when missing or unreadable).
    explicit AlertLog(std::filesystem::path settingsFile);

    // Keeps `alert` as the newest (a very long text cut short), drops the oldest past
    // kKeptAlerts, and writes the file.
    void Add(const history::SentAlert& alert);
    // Newest first.
    std::vector<history::SentAlert> Entries() const;

  private:
    const std::filesystem::path settingsFile_;
    mutable std::mutex mutex_;
    std::vector<history::SentAlert> entries_;  // oldest first
};

}  // namespace jdrank
