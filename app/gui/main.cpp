// jdrank: the window program.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "gui/app_icon.h"
#include "gui/desktop.h"
#include "gui/gui_session.h"
#include "gui_options.h"
#include "site_choice.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    std::string error;
    const auto options = jdrank::ParseGuiOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr,
                     "jdrank: %s\nusage: jdrank [--demo] [--search-host HOST] [--item-host HOST]\n",
                     error.c_str());
        return 2;
    }

    QApplication app(argc, argv);
    app.setApplicationName("jdrank");
    app.setWindowIcon(jdrank::gui::AppIcon());

    std::unique_ptr<jdrank::demo::DemoSite> demoSite;
    const auto hosts = jdrank::ChooseHosts({options->demo, options->searchHost, options->itemHost},
                                           jdrank::demo::DemoMarkup::Classic, demoSite);
    if (!hosts) {
        std::fprintf(stderr, "jdrank: the demo site could not start\n");
        return 1;
    }

    jdrank::gui::GuiSession session(
        {.shell = {.hosts = *hosts, .programFolder = jdrank::gui::ProgramFolder()}});
    return session.Run();
}
