#include "cli_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "demosite/demo_faults.h"
#include "history/alert_webhook.h"
#include "search/search_request.h"
#include "search/text_number.h"

namespace jdrank::cli {

namespace {

// A whole argument as a decimal number (optional sign, digits, at most one point).
std::optional<double> StrictNumber(const std::string& text) {
    double value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || begin == end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// host or host:port, maybe after "http://" or "https://", without a path or blanks.
bool IsHostText(std::string text) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (text.starts_with(scheme))
            text.erase(0, scheme.size());
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
}

// The names --demo-fault takes, for the usage text.
std::string DemoFaultNames() {
    std::string names;
    for (const demo::DemoFault fault : demo::AllFaults()) {
        if (fault == demo::DemoFault::None)
            continue;
        names += (names.empty() ? "" : ", ") + std::string(demo::FaultName(fault));
    }
    return names;
}

using Setter = std::function<std::optional<std::string>(CliOptions&, const std::string&)>;

// An option whose value is kept as given (the search's fields are checked when it is built).
template <typename Field>
Setter Text(Field CliOptions::*field) {
    return [field](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        o.*field = v;
        return std::nullopt;
    };
}

// A text option that also notes that it was given.
Setter Given(std::string CliOptions::*field, bool CliOptions::*given) {
    return [field, given](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        o.*field = v;
        o.*given = true;
        return std::nullopt;
    };
}

Setter File(std::optional<std::string> CliOptions::*field, std::string name) {
    return [field, name](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        if (v.empty())
            return name + " needs a file name";
        o.*field = v;
        return std::nullopt;
    };
}

Setter Host(std::optional<std::string> CliOptions::*field) {
    return [field](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        o.*field = v;
        return IsHostText(v) ? std::nullopt : std::optional<std::string>("not a host: " + v);
    };
}

const std::map<std::string, Setter, std::less<>>& ValueOptions() {
    static const std::map<std::string, Setter, std::less<>> options = {
        {"--keyword", Given(&CliOptions::keyword, &CliOptions::keywordGiven)},
        {"--shop", Given(&CliOptions::shop, &CliOptions::shopGiven)},
        {"--pages", Text(&CliOptions::pages)},
        {"--timeout", Text(&CliOptions::timeoutSeconds)},
        {"--region", Text(&CliOptions::region)},
        {"--pace", Text(&CliOptions::paceSeconds)},
        {"--cookie-file", File(&CliOptions::cookieFile, "--cookie-file")},
        {"--demo-fault", File(&CliOptions::demoFault, "--demo-fault")},
        {"--price-min", Text(&CliOptions::priceMin)},
        {"--price-max", Text(&CliOptions::priceMax)},
        {"--save", File(&CliOptions::saveFile, "--save")},
        {"--db", File(&CliOptions::db, "--db")},
        {"--batch", File(&CliOptions::batchFile, "--batch")},
        {"--pause",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             // Bounded, so that the pause in milliseconds fits its integer.
             const auto seconds = StrictNumber(v);
             if (!seconds || *seconds < 0 || *seconds > 3600)
                 return "--pause must be a number of seconds from 0 to 3600: " + v;
             o.pauseSeconds = *seconds;
             return std::nullopt;
         }},
        {"--alert-webhook",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             o.alertWebhook = v;
             const std::string problem = history::WebhookAddressProblem(v);
             if (problem.empty())
                 return std::nullopt;
             return "--alert-webhook " + history::MaskedUrl(v) + ": " + problem;
         }},
        {"--alert-drop",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             const auto places = StrictNumber(v);
             if (!places || *places < 1 || *places > 1000 || *places != std::floor(*places))
                 return "--alert-drop needs a whole number of places from 1 to 1000, not " + v;
             o.alertDrop = static_cast<int>(*places);
             return std::nullopt;
         }},
        {"--source",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             if (v != "http" && v != "browser")
                 return "--source must be http or browser: " + v;
             o.source = v;
             return std::nullopt;
         }},
        {"--watch-import", File(&CliOptions::watchImport, "--watch-import")},
        {"--watch-remove",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             o.watchRemove = v;
             return v.empty() ? std::optional<std::string>("--watch-remove 需要 \"关键字,店铺\"")
                              : std::nullopt;
         }},
        {"--repeat-hours",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             const auto hours = StrictNumber(v);
             if (!hours || *hours < 0 || *hours > 8760 || *hours != std::floor(*hours))
                 return "--repeat-hours 需要 0 到 8760 之间的整数小时数，而不是 " + v;
             o.repeatHours = static_cast<int>(*hours);
             return std::nullopt;
         }},
        {"--lease",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             const auto seconds = StrictNumber(v);
             if (!seconds || *seconds < 5 || *seconds > 86400 || *seconds != std::floor(*seconds))
                 return "--lease 需要 5 到 86400 之间的整数秒数，而不是 " + v;
             o.leaseSeconds = static_cast<int>(*seconds);
             return std::nullopt;
         }},
        {"--browser", File(&CliOptions::browser, "--browser")},
        {"--profile", File(&CliOptions::profile, "--profile")},
        {"--search-host", Host(&CliOptions::searchHost)},
        {"--item-host", Host(&CliOptions::itemHost)},
    };
    return options;
}

const std::map<std::string, std::function<void(CliOptions&)>, std::less<>>& FlagOptions() {
    static const std::map<std::string, std::function<void(CliOptions&)>, std::less<>> flags = {
        {"--no-stop", [](CliOptions& o) { o.stopOnHit = false; }},
        {"--json", [](CliOptions& o) { o.json = true; }},
        {"--demo", [](CliOptions& o) { o.demo = true; }},
        {"--history", [](CliOptions& o) { o.history = true; }},
        {"--competitors", [](CliOptions& o) { o.competitors = true; }},
        {"--headless", [](CliOptions& o) { o.headless = true; }},
        {"--login", [](CliOptions& o) { o.login = true; }},
        {"--ignore-cool-down", [](CliOptions& o) { o.ignoreCoolDown = true; }},
        {"--watch-list", [](CliOptions& o) { o.watchList = true; }},
        {"--worker", [](CliOptions& o) { o.worker = true; }},
        {"--once", [](CliOptions& o) { o.once = true; }},
        {"--help", [](CliOptions& o) { o.help = true; }},
        {"--version", [](CliOptions& o) { o.version = true; }},
    };
    return flags;
}

}  // namespace

std::variant<CliOptions, UsageError> ParseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            if (equals != std::string::npos)
                return UsageError{name + " takes no value"};
            flag->second(options);
            continue;
        }
        auto option = ValueOptions().find(name);
        if (option == ValueOptions().end())
            return UsageError{"unknown argument: " + arg};
        std::string value;
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return UsageError{name + " needs a value"};
        if (auto error = option->second(options, value))
            return UsageError{*error};
    }
    if (options.demoFault && !options.demo)
        return UsageError{"--demo-fault needs --demo"};
    if (options.demoFault && !demo::FaultNamed(*options.demoFault))
        return UsageError{"unknown --demo-fault: " + *options.demoFault + " (one of " +
                          DemoFaultNames() + ")"};
    if (options.demo && (options.searchHost || options.itemHost))
        return UsageError{
            "--demo searches the demo site; it takes no --search-host or --item-host"};
    if (options.once && !options.worker)
        return UsageError{"--once 只用于 --worker"};
    return options;
}

std::string UsageText() {
    const std::string keyword(presets::kKeyword);
    const std::string shop(presets::kShop);
    const std::string pages(presets::kPages);
    return "usage: jdrank-cli [options]\n"
           "Runs one rank search on the JD search pages and reports where the shop's products "
           "stand.\n\n"
           "  --keyword TEXT       search keyword (default " +
           keyword +
           ")\n"
           "  --shop TEXT          shop name to look for (default " +
           shop +
           ")\n"
           "  --pages N            result pages to scan, 1 to 100 (default " +
           pages +
           ")\n"
           "  --no-stop            scan every page (default: stop at the first hit)\n"
           "  --price-min PRICE    report only hits priced at least PRICE; only they stop\n"
           "                       the search (the history keeps every hit)\n"
           "  --price-max PRICE    report only hits priced at most PRICE\n"
           "  --save FILE          write the hits to FILE (GB18030, \"|\"-separated)\n"
           "  --json               print one JSON document instead of the report lines\n"
           "  --demo               start the built-in demo site and search it\n"
           "  --db FILE            history file (default data/history.sqlite beside the program;\n"
           "                       demo searches are recorded only with --db)\n"
           "  --history            print the recorded runs (of --keyword / --shop when given),\n"
           "                       oldest first, as CSV or with --json as a JSON array\n"
           "  --competitors        print the shops of --keyword's latest complete run: best rank,\n"
           "                       page-1 products, products, ads and change, as CSV or JSON\n"
           "  --alert-webhook URL  after each recorded run of a watched pair, POST its alert\n"
           "                       (rank dropped, 未上榜, back, login needed) as JSON to URL\n"
           "  --alert-drop N       the drop in places that raises an alert (default 3)\n"
           "  --batch FILE         search each keyword,shop[,pages] line of the CSV FILE\n"
           "                       (UTF-8 or GBK) in turn; exit status 3 when any search was\n"
           "                       incomplete, 1 when one could not be recorded\n"
           "  --pause SECONDS      pause between the batch's searches, ±50 % (0 to 3600,\n"
           "                       default 5)\n"
           "  --db postgresql://USER@HOST/DB\n"
           "                       一个团队共用的 PostgreSQL 数据库（密码取自 PGPASSWORD 或\n"
           "                       ~/.pgpass，也可写在地址里，但从不显示）\n"
           "  --watch-import FILE  把批量文件（关键字,店铺[,页数]）中的组合加入监控列表；\n"
           "                       已在列表中的保持不变并计数\n"
           "  --watch-list         列出监控列表（CSV，或加 --json）\n"
           "  --watch-remove \"关键字,店铺\"\n"
           "                       从监控列表中删除这一组合\n"
           "  --repeat-hours N     在数据库中设置：组合上次运行 N 小时后再次到期（0：只运行一次）\n"
           "  --worker             工作进程：从共享数据库领取到期的组合，搜索并记录，\n"
           "                       每次之间暂停 --pause 秒；需要 --db postgresql://…\n"
           "  --once               （--worker）没有到期的组合时结束，而不是等待下一个\n"
           "  --lease SECONDS      （--worker）每次领取的租约秒数，搜索时自动续租（默认 600）\n"
           "  --search-host HOST   search pages from [http://|https://]HOST[:PORT] (default\n"
           "                       search.jd.com; https unless named, http on loopback)\n"
           "  --item-host HOST     item pages from [http://|https://]HOST[:PORT] (default\n"
           "                       item.jd.com)\n"
           "  --cookie-file FILE   send the cookies of a logged-in browser session (Netscape\n"
           "                       cookies.txt or one \"name=value; name2=value2\" line)\n"
           "  --timeout SECONDS    give up a request after SECONDS (1 to 600, default 30)\n"
           "  --region P-C-D-T     the delivery region (e.g. 1-72-2799-0 Beijing,\n"
           "                       19-1601-3633-0 Guangzhou), set as the site's ipLoc-djd cookie\n"
           "                       (default: the one the site chooses)\n"
           "  --pace SECONDS       pause between result pages, ±50 % (0 to 600; default 4 on\n"
           "                       the site's own hosts, 0 on others and the demo)\n"
           "  --source SOURCE      read the search pages over http or through a browser\n"
           "                       (default: the browser when one is found, http for --demo and\n"
           "                       other hosts)\n"
           "  --browser PATH       the Chromium-family browser to drive (default: chromium,\n"
           "                       google-chrome or microsoft-edge on the PATH)\n"
           "  --profile DIR        the browser's profile folder, which keeps the login\n"
           "                       (default data/browser-profile beside the program; private)\n"
           "  --headless           run the browser without a window (always without a display)\n"
           "  --login              open the browser at the login page, wait up to 5 minutes for\n"
           "                       the login; exit status 0 when logged in, 3 when not; a\n"
           "                       login ends the profile's cool-down\n"
           "  --ignore-cool-down   search through the browser profile although it cools down\n"
           "                       after a block (2 h after a verify page or a refused list\n"
           "                       request, 30 min after a soft block)\n"
           "  --demo-fault NAME    make the demo site fail: " +
           DemoFaultNames() +
           "\n"
           "  --help               show this text\n"
           "  --version            show the version\n\n"
           "Status texts go to stderr, the hit report lines to stdout once every lookup has "
           "ended, then a summary line.\nExit status: 0 after a complete search (hits or none), 3 "
           "when pages or lookups failed, were blocked or the search was stopped (Ctrl-C), 1 "
           "when the hits could not be saved or the history file could not be written or read, "
           "2 for bad usage.\n";
}

}  // namespace jdrank::cli
