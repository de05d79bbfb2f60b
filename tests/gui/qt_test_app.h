#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>

#include <gtest/gtest.h>

namespace jdrank::test {

// The process's QApplication, made on first use (offscreen when no platform is chosen).
QApplication& QtApp();

// A test whose members may be widgets: the application exists before they are made.
class QtTest : public ::testing::Test {
  protected:
    QtTest() { QtApp(); }
};

// Processes events until `done` holds or `timeoutMs` passes; returns `done()`.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 60000);

// Runs `action` on the next modal widget that opens (a message box or a dialog).
void OnNextModal(std::function<void(QWidget* modal)> action);

// The share of pixels in `area` of `image` that are close to `colour`.
double ShareOfColour(const QImage& image, const QRect& area, const QColor& colour);

}  // namespace jdrank::test
