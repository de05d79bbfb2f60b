// jdrank: the window program.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "demosite/demo_site.h"
#include "gui_options.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/desktop.h"
#include "platform/qt/gui_session.h"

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
    app.setWindowIcon(jdrank::platform::AppIcon());

    jdrank::SiteHosts hosts;
    std::unique_ptr<jdrank::demo::DemoSite> demoSite;
    if (options->demo) {
        demoSite = std::make_unique<jdrank::demo::DemoSite>();
        if (!demoSite->Start()) {
            std::fprintf(stderr, "jdrank: the demo site could not start\n");
            return 1;
        }
        hosts.searchHost = hosts.itemHost = demoSite->Host();
    }
    if (options->searchHost)
        hosts.searchHost = *options->searchHost;
    if (options->itemHost)
        hosts.itemHost = *options->itemHost;

    jdrank::platform::GuiSession session(
        {.shell = {.hosts = hosts, .programFolder = jdrank::platform::ProgramFolder()}});
    return session.Run();
}
