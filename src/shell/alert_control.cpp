/*
 * Connects the panel's alert boxes to the recorder's alert settings. View fills the boxes from the
 * settings, or from box presets when there is no recorder. Restore lays the values saved in the
 * settings file over the recorder's settings at start. Apply takes the typed values, saves and
 * logs those that changed, and sets them on the recorder. Both return the view to show next.
 */
#include "shell/alert_control.h"

#include <algorithm>
#include <iterator>

#include "history/alert_webhook.h"
#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"
#include "shell/history_recorder.h"
#include "shell/kept_alert_address.h"
#include "shell/panel_fields.h"
#include "shell/ui_model.h"
#include "shell/watch_settings.h"

namespace jdrank {

namespace {

// The entry's position in kAllAlertFormats. A format not in the list shows as entry 0.
int FormatIndex(history::AlertFormat format) {
    const auto* at = std::find(std::begin(history::kAllAlertFormats),
                               std::end(history::kAllAlertFormats), format);
    return at == std::end(history::kAllAlertFormats)
               ? 0
               : static_cast<int>(at - std::begin(history::kAllAlertFormats));
}

// The format of an entry of the choice; an entry out of range is the first (自动).
history::AlertFormat FormatAt(int index) {
    // The count comes from the array, so a format added there needs no change here.
    const int count = static_cast<int>(std::size(history::kAllAlertFormats));
    return history::kAllAlertFormats[index >= 0 && index < count ? index : 0];
}

}  // namespace

AlertControl::AlertControl(HistoryRecorder* recorder, ui::UiModel& ui,
                           std::filesystem::path settingsFile)
    : recorder_(recorder), ui_(ui), settingsFile_(std::move(settingsFile)) {}

AlertView AlertControl::View(std::string webhookShown, std::string secretShown) const {
    // With no recorder, the boxes show their presets and the passed texts.
    if (!recorder_)
        return {.webhook = std::move(webhookShown),
                .drop = std::string(Describe(PanelEdit::AlertDrop).preset),
                .secret = std::move(secretShown),
                .rise = std::string(Describe(PanelEdit::AlertRise).preset),
                .top = std::string(Describe(PanelEdit::AlertTop).preset)};
    const history::AlertSettings settings = recorder_->Alerts().Settings();
    return {.webhook = std::move(webhookShown),
            .drop = std::to_string(settings.dropBy),
            .format = FormatIndex(settings.format),
            .secret = std::move(secretShown),
            .rise = std::to_string(settings.riseBy),
            .top = std::to_string(settings.topN)};
}

AlertView AlertControl::Restore() {
    if (!recorder_)
        return View({}, {});
    history::AlertSettings settings = recorder_->Alerts().Settings();
    // Each saved value overrides the recorder's value only when the file holds one.
    if (const auto drop = LoadAlertDrop(settingsFile_))
        settings.dropBy = *drop;
    if (const auto rise = LoadAlertNumber(settingsFile_, PanelEdit::AlertRise))
        settings.riseBy = *rise;
    if (const auto top = LoadAlertNumber(settingsFile_, PanelEdit::AlertTop))
        settings.topN = *top;
    if (const auto format = LoadAlertFormat(settingsFile_))
        settings.format = *format;
    // The address and the secret kept since the last run, so that scheduled runs alert after a
    // restart.
    const KeptAlertAddress kept = LoadKeptAlertAddress(platform::Utf8FromPath(settingsFile_));
    // A kept address is used only when the Webhook rule still accepts it. Empty kept values leave
    // the current ones.
    if (!kept.webhook.empty() && Describe(PanelEdit::Webhook).rule(kept.webhook))
        settings.webhook = kept.webhook;
    if (!kept.secret.empty())
        settings.secret = kept.secret;
    // The settings are set once, after every override is in.
    recorder_->Alerts().SetSettings(settings);
    return View(settings.webhook, settings.secret);
}

AlertView AlertControl::Apply(const AlertView& typed) {
    if (!recorder_)
        return View({}, {});
    history::AlertSettings settings = recorder_->Alerts().Settings();
    const auto log = [this](const std::string& line) {
        ui_.AppendEditText(ui::EditField::Log, line + "\r\n");
    };
    // A number a box's rule takes is kept when it changed; a bad one leaves the setting as it was.
    const auto takeNumber = [this](PanelEdit edit, const std::string& typed, int& setting) {
        // A value is saved only when it differs from the setting, so untouched boxes do not
        // rewrite the file.
        if (const auto number = Describe(edit).rule(typed)) {
            const int value = std::stoi(*number);
            if (value != setting)
                SaveAlertNumber(settingsFile_, edit, value);
            setting = value;
        }
    };
    takeNumber(PanelEdit::AlertDrop, typed.drop, settings.dropBy);
    takeNumber(PanelEdit::AlertRise, typed.rise, settings.riseBy);
    takeNumber(PanelEdit::AlertTop, typed.top, settings.topN);
    // FormatAt turns an out-of-range choice into the first format, so such a choice is applied,
    // not rejected.
    if (const history::AlertFormat format = FormatAt(typed.format); format != settings.format) {
        SaveAlertFormat(settingsFile_, format);
        settings.format = format;
        log("提醒格式：" + std::string(history::AlertFormatWords(format)));
    }
    bool keep = false;
    std::string shown = typed.webhook;
    const std::string_view trimmed = platform::ascii::Trim(typed.webhook);
    // The typed text is trimmed before the compare, so blanks around an unchanged address count as
    // no change.
    if (trimmed != settings.webhook) {
        if (const auto webhook = Describe(PanelEdit::Webhook).rule(typed.webhook)) {
            settings.webhook = *webhook;
            keep = true;
            // An accepted empty address gets its own log line; a set address is logged masked.
            log(webhook->empty() ? std::string("提醒 Webhook 已关闭")
                                 : "提醒 Webhook：" + history::MaskedUrl(*webhook));
        } else {
            log("提醒 Webhook 不可用：" + WebhookProblem(typed.webhook));
        }
    }
    // A secret is taken only when the rule accepts it and it differs from the current one. A
    // rejected secret is not logged.
    if (const auto secret = Describe(PanelEdit::AlertSecret).rule(typed.secret);
        secret && *secret != settings.secret) {
        settings.secret = *secret;
        keep = true;
        log(secret->empty() ? "提醒加签密钥已清除" : "提醒加签密钥已设置");
    }
    // keep is set only when the address or the secret changed. If keeping them fails, a notice is
    // logged and the settings still go to the recorder.
    if (keep &&
        !KeepAlertAddress(platform::Utf8FromPath(settingsFile_), settings.webhook, settings.secret))
        ui_.AppendEditText(ui::EditField::Log, std::string(kSessionOnlyText));
    recorder_->Alerts().SetSettings(settings);
    // The box gets back the text as typed, even a rejected address, and the secret comes from the
    // settings.
    return View(std::move(shown), settings.secret);
}

}  // namespace jdrank
