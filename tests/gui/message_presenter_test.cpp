/*
 * Drives QtMessagePresenter::Present through several styles. Each modal message box is answered
 * from a timer callback, which records the box's text, title, icon, standard buttons and parent.
 * The test then checks those values and the button Present reports back. The callback must be
 * installed before Present, because Present blocks until the box closes.
 */
#include "gui/qt_message_presenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>

#include "gui/qt_test_app.h"

namespace jdrank::gui {
namespace {

TEST(QtMessagePresenter, ShowsTheStylesIconAndButtonsAndReportsThePressedOne) {
    // A plain TEST, not a QtTest fixture, so the application is created here.
    test::QtApp();
    QMainWindow owner;
    // Shown so the message box has a visible owner to be parented to.
    owner.show();
    struct Case {
        std::uint32_t style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        MessageButton expected;
    };
    // Each row gives a style, the icon and buttons it must produce, the button to press and the
    // MessageButton Present must return for it.
    const Case cases[] = {
        {0x40, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, MessageButton::Ok},
        {0x0, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, MessageButton::Ok},
        {0x31, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
         MessageButton::Cancel},
        {0x24, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         MessageButton::No},
        {0x13, QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Yes, MessageButton::Yes},
    };
    QtMessagePresenter presenter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        QMessageBox* seen = nullptr;
        QString text, title;
        QMessageBox::Icon icon{};
        QMessageBox::StandardButtons buttons{};
        QWidget* parent = nullptr;
        // Set before Present, which runs the box modally; the timer finds the box, and clicking a
        // button ends the modal loop.
        test::OnNextModal([&](QWidget* modal) {
            seen = qobject_cast<QMessageBox*>(modal);
            // Inside a lambda, ASSERT returns only from the lambda; the checks after Present then
            // fail on the values left unset.
            ASSERT_NE(seen, nullptr);
            text = seen->text();
            title = seen->windowTitle();
            icon = seen->icon();
            buttons = seen->standardButtons();
            parent = seen->parentWidget();
            // c.press must be among c.buttons, because button returns nullptr for a button the box
            // does not have.
            seen->button(c.press)->click();
        });
        const auto pressed = presenter.Present(
            {.text = "请叫我Tovik ", .title = "友情提醒", .style = c.style, .owner = &owner});
        EXPECT_EQ(pressed, c.expected);
        // The text is passed through unchanged, trailing space included.
        EXPECT_EQ(text, "请叫我Tovik ");  // the trailing blank stays
        EXPECT_EQ(title, "友情提醒");
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(parent, &owner);
    }
}

}  // namespace
}  // namespace jdrank::gui
