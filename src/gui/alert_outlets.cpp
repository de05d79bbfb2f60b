#include "gui/alert_outlets.h"

#include <QLabel>
#include <QLineEdit>
#include <QSystemTrayIcon>

#include "history/alert_webhook.h"
#include "shell/alert_settings_layout.h"
#include "shell/history_recorder.h"
#include "shell/kept_alert_address.h"
#include "shell/ui_model.h"
#include "shell/watch_settings.h"

namespace jdrank::gui {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

AlertOutlets::AlertOutlets(QWidget* settingsPage, HistoryRecorder* recorder, ui::UiModel& ui,
                           QSystemTrayIcon* tray, std::filesystem::path settingsFile)
    : QObject(settingsPage),
      recorder_(recorder),
      ui_(ui),
      tray_(tray),
      settingsFile_(std::move(settingsFile)) {
    Build(settingsPage);
    if (const auto drop = LoadAlertDrop(settingsFile_)) {
        drop_->setText(QString::number(*drop));
        Apply();
    }
    // The address kept in the secret store since the last run, so that scheduled runs alert.
    if (recorder_) {
        const KeptAlertAddress kept = LoadKeptAlertAddress();
        if (!kept.webhook.empty()) {
            history::AlertSettings settings = recorder_->Alerts().Settings();
            settings.secret = kept.secret;
            recorder_->Alerts().SetSettings(std::move(settings));
            webhook_->setText(QString::fromStdString(kept.webhook));
            Apply();
        }
    }
    if (recorder_) {
        recorder_->SetOnAlert([this](const std::string& text) {
            const QString shown = QString::fromStdString(text);
            QMetaObject::invokeMethod(
                this, [this, shown] { ShowAlert(shown); }, Qt::QueuedConnection);
        });
    }
}

AlertOutlets::~AlertOutlets() {
    if (recorder_)
        recorder_->SetOnAlert({});
}

void AlertOutlets::Build(QWidget* page) {
    for (const auto& entry : kAlertControls) {
        QWidget* control = nullptr;
        if (entry.kind == ControlKind::TransparentLabel) {
            control = new QLabel(Text(entry.text), page);
        } else {
            auto* edit = new QLineEdit(Text(entry.text), page);
            (entry.name == kWebhookEdit ? webhook_ : drop_) = edit;
            connect(edit, &QLineEdit::editingFinished, this, [this] { Apply(); });
            control = edit;
        }
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
    // The address may hold a token: shown only while it is being typed.
    webhook_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    webhook_->setPlaceholderText(QStringLiteral("https://…（可不填）"));
    const bool recording = recorder_ != nullptr;
    webhook_->setEnabled(recording);
    drop_->setEnabled(recording);
}

void AlertOutlets::Apply() {
    if (!recorder_)
        return;
    history::AlertSettings settings = recorder_->Alerts().Settings();
    const std::string webhook = webhook_->text().trimmed().toStdString();
    bool ok = false;
    const int drop = drop_->text().trimmed().toInt(&ok);
    if (ok && drop >= 1 && drop <= kMaxAlertDrop) {
        if (drop != settings.dropBy)
            SaveAlertDrop(settingsFile_, drop);
        settings.dropBy = drop;
    } else
        drop_->setText(QString::number(settings.dropBy));
    if (webhook != settings.webhook) {
        const std::string problem =
            webhook.empty() ? std::string() : history::WebhookAddressProblem(webhook);
        if (problem.empty()) {
            settings.webhook = webhook;
            ui_.AppendEditText(ui::EditField::Log,
                               webhook.empty()
                                   ? std::string("提醒 Webhook 已关闭\r\n")
                                   : "提醒 Webhook：" + history::MaskedUrl(webhook) + "\r\n");
            if (!KeepAlertAddress(webhook, settings.secret))
                ui_.AppendEditText(ui::EditField::Log, std::string(kSessionOnlyText));
        } else {
            ui_.AppendEditText(ui::EditField::Log, "提醒 Webhook 不可用：" + problem + "\r\n");
        }
    }
    recorder_->Alerts().SetSettings(std::move(settings));
}

void AlertOutlets::ShowAlert(const QString& text) {
    shown_ << text;
    if (tray_)
        tray_->showMessage(QStringLiteral("jdrank 提醒"), text, QSystemTrayIcon::Warning);
}

}  // namespace jdrank::gui
