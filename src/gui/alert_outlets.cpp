/*
 * Builds the alert fields of the settings page from the kAlertControls table, fills them from the
 * values AlertControl restores, and sends every finished edit or format choice back through the
 * control, whose answer is then shown. The recorder's alert callback copies the text and posts it
 * as a queued call, so ShowAlert runs on this object's thread whatever thread raised the alert.
 * ShowAlert records each text and shows it in the tray when there is one. The destructor clears
 * that callback, so the recorder holds no call into a destroyed object.
 */
#include "gui/alert_outlets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSystemTrayIcon>

#include "shell/alert_settings_layout.h"
#include "shell/history_recorder.h"
#include "shell/ui_model.h"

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
      control_(recorder, ui, std::move(settingsFile)),
      tray_(tray) {
    // Build comes first: Show and the secret line below write into fields that Build creates.
    Build(settingsPage);
    const AlertView view = control_.Restore();
    Show(view);
    // Show sets only the numbers and the format, so the secret is filled from the restored view
    // here, once.
    secret_->setText(Text(view.secret));
    if (recorder_) {
        // The text is copied into a QString before the call is queued, so the queued lambda keeps
        // no reference to the caller's string.
        recorder_->SetOnAlert([this](const std::string& text) {
            const QString shown = QString::fromStdString(text);
            QMetaObject::invokeMethod(
                this, [this, shown] { ShowAlert(shown); }, Qt::QueuedConnection);
        });
    }
}

AlertOutlets::~AlertOutlets() {
    // An empty callback detaches this object from the recorder.
    if (recorder_)
        recorder_->SetOnAlert({});
}

void AlertOutlets::Build(QWidget* page) {
    // Each table entry becomes one widget: the combo box entry becomes the format box, and the
    // line edits are told apart by name.
    for (const auto& entry : kAlertControls) {
        QWidget* control = nullptr;
        if (entry.kind == ControlKind::TransparentLabel) {
            control = new QLabel(Text(entry.text), page);
        } else if (entry.kind == ControlKind::ComboBox) {
            format_ = new QComboBox(page);
            format_->addItems(Text(entry.text).split(QLatin1Char('|')));
            connect(format_, &QComboBox::activated, this, [this] { Apply(); });
            control = format_;
        } else {
            // A line edit whose name matches none of the four names becomes drop_.
            auto* edit = new QLineEdit(Text(entry.text), page);
            (entry.name == kWebhookEdit       ? webhook_
             : entry.name == kAlertSecretEdit ? secret_
             : entry.name == kAlertRiseEdit   ? rise_
             : entry.name == kAlertTopEdit    ? top_
                                              : drop_) = edit;
            // editingFinished fires on Enter or when focus leaves, so Apply runs once per finished
            // edit rather than on every keystroke.
            connect(edit, &QLineEdit::editingFinished, this, [this] { Apply(); });
            control = edit;
        }
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
    // The address may hold a token: shown only while it is being typed.
    webhook_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    webhook_->setPlaceholderText(QStringLiteral("https://…（可不填）"));
    // The signing secret is never shown, not even while it is typed.
    secret_->setEchoMode(QLineEdit::Password);
    secret_->setPlaceholderText(QStringLiteral("钉钉、飞书加签（可不填）"));
    // While the control is not enabled, all six fields stay disabled, and Apply also returns at
    // once.
    const bool recording = control_.Enabled();
    for (QWidget* field :
         std::initializer_list<QWidget*>{webhook_, drop_, rise_, top_, format_, secret_})
        field->setEnabled(recording);
}

// Sends all six field texts at once, and then rewrites the numbers and the format with what the
// control returns, so an entry it does not take shows the control's value instead.
void AlertOutlets::Apply() {
    if (!control_.Enabled())
        return;
    const AlertView view = control_.Apply({.webhook = webhook_->text().toStdString(),
                                           .drop = drop_->text().toStdString(),
                                           .format = format_->currentIndex(),
                                           .secret = secret_->text().toStdString(),
                                           .rise = rise_->text().toStdString(),
                                           .top = top_->text().toStdString()});
    Show(view);
}

void AlertOutlets::Show(const AlertView& view) {
    drop_->setText(Text(view.drop));
    rise_->setText(Text(view.rise));
    top_->setText(Text(view.top));
    format_->setCurrentIndex(view.format);
}

void AlertOutlets::ShowAlert(const QString& text) {
    // Every text is kept, tray or not.
    shown_ << text;
    if (tray_)
        tray_->showMessage(QStringLiteral("jdrank 提醒"), text, QSystemTrayIcon::Warning);
}

}  // namespace jdrank::gui
