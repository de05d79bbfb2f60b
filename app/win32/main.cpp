// jdrank.exe: the Win32 window program.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/process/process.h"
#include "platform/text/utf8_path.h"
#include "shell/settings_file.h"
#include "shell/store_control.h"
#include "site_choice.h"
#include "win32/win32_session.h"
#include "win32/win32_text.h"
#include "win32_options.h"
#include "workflow/data_folder.h"

namespace {

int Refuse(const std::string& text) {
    MessageBoxW(nullptr, jdrank::win32::Wide(text).c_str(), L"jdrank", MB_OK | MB_ICONERROR);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options =
        jdrank::ParseWindowOptions(jdrank::platform::ProgramArguments(argc, argv), error);
    if (!options)
        return Refuse(error + "\n" + jdrank::kWindowUsage);

    std::unique_ptr<jdrank::demo::DemoSite> demoSite;
    const auto hosts = jdrank::ChooseHosts({options->demo, options->searchHost, options->itemHost},
                                           jdrank::demo::DemoMarkup::Mixed, demoSite);
    if (!hosts)
        return Refuse("演示网站无法启动");

    // Every search is recorded, beside the settings unless --db (for this session) or the
    // 设置 page's store says where; a demo search only into a store chosen with --db.
    const auto folder = jdrank::platform::ProgramFolder();
    const auto chosen =
        jdrank::ChosenStore(options->db, options->demo, jdrank::SettingsPath(folder));
    const auto historyFile = jdrank::workflow::HistoryFileFor(
        chosen ? std::optional(jdrank::platform::PathFromUtf8(*chosen)) : std::nullopt,
        options->demo, folder);
    if (demoSite)  // ranks move from one demo run (and session) to the next
        demoSite->MoveRanks(0, jdrank::workflow::NextDemoRun(historyFile));
    jdrank::win32::Win32Session session({
        .hosts = *hosts,
        .programFolder = folder,
        .historyFile = historyFile,
        // The demo serves the browser its script-built search.
        .sourceChosen =
            [&demoSite](std::string_view source) {
                if (demoSite)
                    demoSite->SetMarkup(jdrank::DemoMarkupFor(source));
            },
    });
    return session.Run();
}
