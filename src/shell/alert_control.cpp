#include "shell/alert_control.h"

#include "history/alert_webhook.h"
#include "platform/text/ascii_text.h"
#include "shell/history_recorder.h"
#include "shell/panel_fields.h"
#include "shell/ui_model.h"
#include "shell/watch_settings.h"

namespace jdrank {

AlertControl::AlertControl(HistoryRecorder* recorder, ui::UiModel& ui,
                           std::filesystem::path settingsFile)
    : recorder_(recorder), ui_(ui), settingsFile_(std::move(settingsFile)) {}

AlertView AlertControl::View(std::string webhookShown) const {
    const int drop = recorder_ ? recorder_->Alerts().Settings().dropBy
                               : std::stoi(std::string(Describe(PanelEdit::AlertDrop).preset));
    return {.webhook = std::move(webhookShown), .drop = std::to_string(drop)};
}

AlertView AlertControl::Restore() {
    if (!recorder_)
        return View({});
    if (const auto drop = LoadAlertDrop(settingsFile_)) {
        history::AlertSettings settings = recorder_->Alerts().Settings();
        settings.dropBy = *drop;
        recorder_->Alerts().SetSettings(std::move(settings));
    }
    return View(recorder_->Alerts().Settings().webhook);
}

AlertView AlertControl::Apply(const AlertView& typed) {
    if (!recorder_)
        return View({});
    history::AlertSettings settings = recorder_->Alerts().Settings();
    if (const auto drop = Describe(PanelEdit::AlertDrop).rule(typed.drop)) {
        const int value = std::stoi(*drop);
        if (value != settings.dropBy)
            SaveAlertDrop(settingsFile_, value);
        settings.dropBy = value;
    }
    std::string shown = typed.webhook;
    const std::string_view trimmed = platform::ascii::Trim(typed.webhook);
    if (trimmed != settings.webhook) {
        if (const auto webhook = Describe(PanelEdit::Webhook).rule(typed.webhook)) {
            settings.webhook = *webhook;
            ui_.AppendEditText(ui::EditField::Log,
                               webhook->empty()
                                   ? std::string("提醒 Webhook 已关闭\r\n")
                                   : "提醒 Webhook：" + history::MaskedUrl(*webhook) + "\r\n");
        } else {
            ui_.AppendEditText(ui::EditField::Log,
                               "提醒 Webhook 不可用：" + WebhookProblem(typed.webhook) + "\r\n");
        }
    }
    recorder_->Alerts().SetSettings(std::move(settings));
    return View(std::move(shown));
}

}  // namespace jdrank
