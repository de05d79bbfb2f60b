/*
 * Shared helpers for the GUI tests: one lazily created QApplication for the whole process, a loop
 * that runs events until a condition holds or a time limit passes, a timer that acts on the next
 * modal widget, and the share of pixels near a colour in an image area.
 */
#include "gui/qt_test_app.h"

#include <QElapsedTimer>
#include <QTimer>

namespace jdrank::test {

QApplication& QtApp() {
    // A function-local static is initialised once, on the first call; the application is never
    // deleted and lives until the process exits.
    static QApplication* app = [] {
        // An existing QT_QPA_PLATFORM is kept; otherwise offscreen rendering lets the tests run
        // without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps references to argc and argv, which must outlive it.
        static int argc = 1;
        static char name[] = "jdrank-test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // Each processEvents call runs at most 20 ms, so done is rechecked at least that often; with
    // timeoutMs 0 no events are processed.
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // done is evaluated again so that a condition met during the last slice still counts.
    return done();
}

void OnNextModal(std::function<void(QWidget* modal)> action) {
    // Parented to the application so that a timer that never fires is deleted along with it.
    auto* poll = new QTimer(&QtApp());
    // Polls every 10 ms until a modal widget is active.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        if (auto* modal = QApplication::activeModalWidget()) {
            // Stopped before action runs, since action may spin a nested event loop during which
            // the timer could fire again.
            poll->stop();
            poll->deleteLater();
            action(modal);
        }
    });
    poll->start(10);
}

double ShareOfColour(const QImage& image, const QRect& area, const QColor& colour) {
    int matching = 0;
    int total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            ++total;
            // A pixel matches when each channel differs by less than 40; for colour (200, 0, 0),
            // (230, 30, 10) matches and (240, 0, 0) does not.
            if (std::abs(pixel.red() - colour.red()) < 40 &&
                std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                ++matching;
        }
    }
    // An empty area yields 0 rather than dividing by zero.
    return total == 0 ? 0.0 : static_cast<double>(matching) / total;
}

}  // namespace jdrank::test
