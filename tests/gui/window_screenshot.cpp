// Renders the main window after a search of the demo site (the markups mixed, as the programs'
// --demo serves them) and saves it as a PNG: the README's picture of the window.
// Usage: window_screenshot OUTPUT.png
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <cstdio>

#include "../shell/fake_windows.h"
#include "demosite/demo_site.h"
#include "gui/gui_session.h"
#include "gui/qt_test_app.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshot OUTPUT.png\n");
        return 2;
    }
    jdrank::test::QtApp();
    jdrank::demo::DemoSite site;
    if (!site.Start())
        return 1;
    site.SetMarkup(jdrank::demo::DemoMarkup::Mixed);
    jdrank::test::TempDir program;
    jdrank::test::FakePresenter presenter;
    jdrank::gui::GuiSession session(
        {.shell = {.hosts = {site.Host(), site.Host()}, .programFolder = program.path()},
         .presenter = &presenter});
    session.Start();
    session.Window().findChild<QPushButton*>("按钮1")->click();
    const bool done = jdrank::test::ProcessEventsUntil([&] {
        return session.Window().StatusPart(1)->text().startsWith("任务完成") &&
               !session.GetShell().Search().Running();
    });
    // The first hit's row in view.
    QTreeView* items = session.Window().List(jdrank::ui::ListId::Items);
    QTreeView* hits = session.Window().List(jdrank::ui::ListId::Hits);
    if (hits->model()->rowCount() > 0) {
        const QVariant link = hits->model()->index(0, 5).data();
        for (int row = 0; row < items->model()->rowCount(); ++row) {
            const QModelIndex cell = items->model()->index(row, 5);
            if (cell.data() == link)
                items->scrollTo(cell, QAbstractItemView::PositionAtCenter);
        }
    }
    jdrank::test::ProcessEventsUntil([] { return false; }, 300);
    const bool saved = done && session.Window().grab().toImage().save(argv[1]);
    session.End();
    return saved ? 0 : 1;
}
