// jdrank: the window program.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "gui/app_icon.h"
#include "gui/chinese_translations.h"
#include "gui/desktop.h"
#include "gui/gui_session.h"
#include "gui_options.h"
#include "platform/text/utf8_path.h"
#include "shell/history_recorder.h"
#include "site_choice.h"

namespace {

// The number of the next demo run: one more than the runs the history file holds, so that the
// demo's ranks keep moving from one session to the next.
int NextDemoRun(const std::optional<std::filesystem::path>& file) {
    std::error_code error;
    if (!file || !std::filesystem::exists(*file, error))
        return 1;
    auto store = jdrank::history::HistoryStore::Open(jdrank::platform::Utf8FromPath(*file));
    const auto count = store ? store->RunCount() : jdrank::history::Result<std::int64_t>::Fail("");
    return count ? static_cast<int>(count.value() % 1000000) + 1 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    std::string error;
    const auto options = jdrank::ParseGuiOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr,
                     "jdrank: %s\nusage: jdrank [--demo] [--search-host HOST] [--item-host HOST] "
                     "[--db FILE]\n",
                     error.c_str());
        return 2;
    }

    QApplication app(argc, argv);
    app.setApplicationName("jdrank");
    app.setWindowIcon(jdrank::gui::AppIcon());
    if (!jdrank::gui::InstallChineseTranslations(app))
        std::fprintf(stderr, "jdrank: Qt's Chinese translations (qtbase_zh_CN.qm) are missing\n");

    std::unique_ptr<jdrank::demo::DemoSite> demoSite;
    const auto hosts = jdrank::ChooseHosts({options->demo, options->searchHost, options->itemHost},
                                           jdrank::demo::DemoMarkup::Mixed, demoSite);
    if (!hosts) {
        std::fprintf(stderr, "jdrank: the demo site could not start\n");
        return 1;
    }

    // Every search is recorded, beside the settings unless --db says where; a demo search only
    // into a file chosen with --db.
    const auto folder = jdrank::gui::ProgramFolder();
    std::optional<std::filesystem::path> historyFile;
    if (options->db)
        historyFile = jdrank::platform::PathFromUtf8(*options->db);
    else if (!options->demo)
        historyFile = jdrank::DefaultHistoryPath(folder);
    if (demoSite)
        demoSite->MoveRanks(0, NextDemoRun(historyFile));
    jdrank::gui::GuiSession session({.shell = {
                                         .hosts = *hosts,
                                         .programFolder = folder,
                                         .historyFile = historyFile,
                                         // The demo serves the browser its script-built search.
                                         .sourceChosen =
                                             [&demoSite](std::string_view source) {
                                                 if (demoSite)
                                                     demoSite->SetMarkup(
                                                         jdrank::DemoMarkupFor(source));
                                             },
                                     }});
    return session.Run();
}
