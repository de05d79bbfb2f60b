#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "history/alert_format.h"
#include "shell/presets.h"

namespace jdrank::cli {

// What the command line asks for. Unset texts take the window's presets. The search's fields are
// kept as typed and checked by the same rules as the window's boxes when a search is built.
struct CliOptions {
    std::string keyword{presets::kKeyword};
    std::string shop{presets::kShop};
    std::string shopId{};  // --shop-id: match the shop by its id instead of its name
    std::string sku{};     // --sku: follow one product; its row is the hit
    std::string pages{presets::kPages};
    bool stopOnHit = presets::kStopOnHit;
    std::string priceMin{};  // empty: no lower bound
    std::string priceMax{};  // empty: no upper bound
    std::optional<std::string> saveFile;
    bool json = false;
    bool demo = false;
    std::optional<std::string> searchHost;
    std::optional<std::string> itemHost;
    std::optional<std::string> cookieFile;                 // a logged-in browser session's cookies
    std::string timeoutSeconds{presets::kTimeoutSeconds};  // per request
    std::string region{};                  // the delivery region; empty: the site's choice
    std::string paceSeconds{};             // between result pages; empty: the hosts' default
    std::optional<std::string> demoFault;  // a fault the demo site shows
    // History: the file (--db), printing it (--history), a batch of pairs (--batch) and the
    // pause between the batch's searches (--pause, seconds, jittered by ±50 %).
    std::optional<std::string> db;
    bool history = false;
    std::optional<std::string> xlsxFile;  // --history --xlsx FILE: the history as a workbook
    bool competitors = false;
    // Alerts after each recorded run of a watched pair: the webhook (may hold a token: never
    // printed whole) and the drop in places that raises one.
    std::optional<std::string> alertWebhook;
    int alertDrop = 3;  // --competitors: the shops of --keyword's latest complete run
    int alertRise = 0;  // --alert-rise N: a rise of N places alerts too; 0: not
    int alertTop = 0;   // --alert-top N: entering the top N alerts; 0: not
    // The document the webhook gets (--alert-format) and the robot's signing secret
    // (--alert-secret, else $JDRANK_ALERT_SECRET; never printed).
    history::AlertFormat alertFormat = history::AlertFormat::Auto;
    std::optional<std::string> alertSecret;
    std::optional<std::string> batchFile;
    double pauseSeconds = 5;
    bool keywordGiven = false;  // --keyword or --shop given: --history lists only their runs
    bool shopGiven = false;
    bool help = false;
    bool version = false;
    // The page source (--source http|browser; none: the browser when one is found, except for
    // the demo and other hosts), the browser (--browser), its profile folder (--profile),
    // --headless, and --login (open the login page and wait for the session).
    std::optional<std::string> source;
    std::optional<std::string> browser;
    std::optional<std::string> profile;
    bool headless = false;
    bool login = false;
    bool ignoreCoolDown = false;  // search although the profile cools down after a block
    // The watch list: pairs added from a batch file, listed, or one removed ("KEYWORD,SHOP").
    std::optional<std::string> watchImport;
    bool watchList = false;
    std::optional<std::string> watchRemove;
    // The store's shared repeat: hours after its last run until a pair is due again (0: once).
    std::optional<int> repeatHours;
    // A worker over the shared store (--worker): --once ends when no pair is due; each claim is
    // a lease of --lease seconds, renewed while the search runs.
    bool worker = false;
    bool once = false;
    int leaseSeconds = 600;
};

struct UsageError {
    std::string message;
};

// Reads the arguments after the program name; "--name value" and "--name=value" both work.
std::variant<CliOptions, UsageError> ParseCliOptions(const std::vector<std::string>& args);

// The text printed by --help.
std::string UsageText();

}  // namespace jdrank::cli
