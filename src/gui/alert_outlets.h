#pragma once

#include <QObject>
#include <filesystem>

#include "shell/alert_control.h"

class QComboBox;
class QLineEdit;
class QSystemTrayIcon;
class QWidget;

namespace jdrank {
class HistoryRecorder;
namespace ui {
class UiModel;
}
}  // namespace jdrank

namespace jdrank::gui {

// The window's side of the alerts: the webhook, drop, format and signing secret fields of the
// 设置 page, applied to the recorder's alerts when edited, and a notification of the window's
// tray icon (when there is one) for each alert. The drop and the format are kept in the settings
// file `settingsFile`; the webhook address and the secret, which may hold a token, in the
// system's secret store (for the session only without one). The secret is only shown as dots.
class AlertOutlets : public QObject {
    Q_OBJECT
  public:
    AlertOutlets(QWidget* settingsPage, HistoryRecorder* recorder, ui::UiModel& ui,
                 QSystemTrayIcon* tray, std::filesystem::path settingsFile);
    ~AlertOutlets() override;

    QLineEdit* Webhook() const { return webhook_; }
    QLineEdit* Drop() const { return drop_; }
    QLineEdit* Rise() const { return rise_; }
    QLineEdit* Top() const { return top_; }
    QComboBox* Format() const { return format_; }
    QLineEdit* Secret() const { return secret_; }
    // The texts shown in the tray (kept for tests, where no tray exists).
    const QStringList& Shown() const { return shown_; }

  private:
    void Build(QWidget* page);
    void Apply();
    // The numbers and the format as the control gives them.
    void Show(const AlertView& view);
    void ShowAlert(const QString& text);

    HistoryRecorder* recorder_;
    AlertControl control_;
    QLineEdit* webhook_ = nullptr;
    QLineEdit* drop_ = nullptr;
    QLineEdit* rise_ = nullptr;
    QLineEdit* top_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* secret_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QStringList shown_;
};

}  // namespace jdrank::gui
