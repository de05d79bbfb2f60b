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
#include "platform/process/process.h"
#include "platform/text/utf8_path.h"
#include "shell/settings_file.h"
#include "shell/store_control.h"
#include "site_choice.h"
#include "workflow/data_folder.h"

// Options are parsed before QApplication exists, so a bad command line prints the usage to stderr
// and exits with 2 without starting the window system.
int main(int argc, char** argv) {
    QStringList arguments;
    // Every argument is passed, the program's name included, because ParseGuiOptions expects the
    // name first; fromLocal8Bit decodes each one in the local encoding.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    std::string error;
    const auto options = jdrank::ParseGuiOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr,
                     "jdrank: %s\n用法: jdrank [--demo] [--search-host 主机] [--item-host 主机] "
                     "[--db 文件]\n",
                     error.c_str());
        return 2;
    }

    QApplication app(argc, argv);
    app.setApplicationName("jdrank");
    app.setWindowIcon(jdrank::gui::AppIcon());
    // Missing Chinese translations only print a warning; the window still opens.
    if (!jdrank::gui::InstallChineseTranslations(app))
        std::fprintf(stderr, "jdrank: 缺少 Qt 的中文翻译 (qtbase_zh_CN.qm)\n");

    std::unique_ptr<jdrank::demo::DemoSite> demoSite;
    // The demo site starts with the mixed markup and sourceChosen switches it later. demoSite
    // lives until main returns, and the lambda below refers to it.
    const auto hosts = jdrank::ChooseHosts({options->demo, options->searchHost, options->itemHost},
                                           jdrank::demo::DemoMarkup::Mixed, demoSite);
    if (!hosts) {
        std::fprintf(stderr, "jdrank: 无法启动演示网站\n");
        return 1;
    }

    // Every search is recorded, beside the settings unless --db (for this session) or the
    // 设置 page's store says where; a demo search only into a store chosen with --db.
    const auto folder = jdrank::platform::ProgramFolder();
    // ChosenStore weighs --db, the demo flag and the settings file. When it gives nothing,
    // HistoryFileFor picks the file from the demo flag and the program folder alone.
    const auto chosen =
        jdrank::ChosenStore(options->db, options->demo, jdrank::SettingsPath(folder));
    const auto historyFile = jdrank::workflow::HistoryFileFor(
        chosen ? std::optional(jdrank::platform::PathFromUtf8(*chosen)) : std::nullopt,
        options->demo, folder);
    if (demoSite)  // ranks move from one demo run (and session) to the next
        demoSite->MoveRanks(0, jdrank::workflow::NextDemoRun(historyFile));
    jdrank::gui::GuiSession session({.shell = {
                                         .hosts = *hosts,
                                         .programFolder = folder,
                                         .historyFile = historyFile,
                                         // The demo serves the browser its script-built search.
                                         .sourceChosen =
                                             [&demoSite](std::string_view source) {
                                                 // Without a demo site, choosing a source changes
                                                 // nothing here.
                                                 if (demoSite)
                                                     demoSite->SetMarkup(
                                                         jdrank::DemoMarkupFor(source));
                                             },
                                     }});
    return session.Run();
}
