/*
 * Lays out the store address box on the settings page from kStoreControls and connects it to a
 * StoreControl. The saved address is restored into the box once, at construction. Each finished
 * edit passes the text to the control and shows back the text the control returns. It also logs
 * whatever the control said and calls the changed callback when the store itself changed.
 */
#include "gui/store_panel.h"

#include <QLabel>
#include <QLineEdit>

#include "shell/shell.h"
#include "shell/store_settings_layout.h"

namespace jdrank::gui {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

StorePanel::StorePanel(QWidget* settingsPage, Shell& shell, std::function<void()> changed)
    : QObject(settingsPage), shell_(shell), control_(shell), changed_(std::move(changed)) {
    for (const auto& entry : kStoreControls) {
        QWidget* control = nullptr;
        if (entry.kind == ControlKind::TransparentLabel) {
            control = new QLabel(Text(entry.text), settingsPage);
        } else {
            // Every entry that is not a transparent label becomes edit_, so if there are several,
            // the last one is the box used below.
            control = edit_ = new QLineEdit(Text(entry.text), settingsPage);
            edit_->setPlaceholderText(Text(kStorePlaceholder));
        }
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
    edit_->setText(QString::fromStdString(control_.Restore()));
    connect(edit_, &QLineEdit::editingFinished, this, [this] { Apply(); });
}

void StorePanel::Apply() {
    const StoreApplied applied = control_.Apply(edit_->text().toStdString());
    // A refused text (a password in it) leaves the box, never the settings or the log.
    edit_->setText(QString::fromStdString(applied.shown));
    // The control's message is appended to the log box as its own line ending in \r\n.
    if (!applied.said.empty())
        shell_.Ui().AppendEditText(ui::EditField::Log, applied.said + "\r\n");
    // The callback runs only when the control reports that the store changed, not on every edit.
    if (applied.storeChanged && changed_)
        changed_();
}

}  // namespace jdrank::gui
