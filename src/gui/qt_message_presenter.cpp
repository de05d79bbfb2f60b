/*
 * Turns a message request's style bits into a QMessageBox's buttons and icon, shows the box
 * modally over the request's owner widget, and maps the clicked button back to a MessageButton.
 * The style word is split by two masks, so the buttons and the icon are chosen independently of
 * each other.
 */
#include "gui/qt_message_presenter.h"

#include <QMessageBox>
#include <array>
#include <utility>

#include "gui/qt_top_windows.h"

namespace jdrank::gui {

namespace {

QMessageBox::StandardButtons ButtonsOf(std::uint32_t style) {
    using B = QMessageBox;
    // Only the button bits count here; any value of them not listed below gives a lone Ok button.
    switch (style & message_style::kButtonsMask) {
        case message_style::kOkCancel:
            return B::Ok | B::Cancel;
        case message_style::kAbortRetryIgnore:
            return B::Abort | B::Retry | B::Ignore;
        case message_style::kYesNoCancel:
            return B::Yes | B::No | B::Cancel;
        case message_style::kYesNo:
            return B::Yes | B::No;
        case message_style::kRetryCancel:
            return B::Retry | B::Cancel;
        default:
            return B::Ok;
    }
}

QMessageBox::Icon IconOf(std::uint32_t style) {
    // Icon bits not listed below give a box with no icon.
    switch (style & message_style::kIconMask) {
        case message_style::kIconError:
            return QMessageBox::Critical;
        case message_style::kIconQuestion:
            return QMessageBox::Question;
        case message_style::kIconWarning:
            return QMessageBox::Warning;
        case message_style::kIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

MessageButton ButtonId(QMessageBox::StandardButton button) {
    constexpr std::array<std::pair<QMessageBox::StandardButton, MessageButton>, 7> ids = {{
        {QMessageBox::Ok, MessageButton::Ok},
        {QMessageBox::Cancel, MessageButton::Cancel},
        {QMessageBox::Abort, MessageButton::Abort},
        {QMessageBox::Retry, MessageButton::Retry},
        {QMessageBox::Ignore, MessageButton::Ignore},
        {QMessageBox::Yes, MessageButton::Yes},
        {QMessageBox::No, MessageButton::No},
    }};
    for (const auto& [standard, id] : ids) {
        if (standard == button)
            return id;
    }
    // A button outside the table, such as the NoButton that standardButton returns when no button
    // was clicked, counts as Cancel.
    return MessageButton::Cancel;
}

}  // namespace

MessageButton QtMessagePresenter::Present(const MessageRequest& request) {
    QMessageBox box(IconOf(request.style), QString::fromStdString(request.title),
                    QString::fromStdString(request.text), ButtonsOf(request.style),
                    QtTopWindows::WidgetOf(request.owner));
    // Plain text, so the request's text is never read as rich-text markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return ButtonId(box.standardButton(box.clickedButton()));
}

}  // namespace jdrank::gui
