/*
 * Parses the command-line arguments into CliOptions through two static tables. Flags take no value
 * and simply set a field. Each value option has a Setter that stores its value and returns an
 * error text, or nullopt when the value is accepted. ParseCliOptions looks each name up, takes the
 * value from "--name=value" or from the next argument, and stops at the first error with a
 * UsageError. It then checks combinations that only make sense together. UsageText builds the help
 * from the presets and the demo fault names.
 */
#include "cli_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "demosite/demo_faults.h"
#include "history/alert_format.h"
#include "history/alert_webhook.h"
#include "search/search_request.h"
#include "search/text_number.h"

namespace jdrank::cli {

namespace {

// A whole argument as a decimal number (optional sign, digits, at most one point).
std::optional<double> StrictNumber(const std::string& text) {
    // A leading '+' is skipped because std::from_chars does not accept it. The fixed format
    // rejects exponents, so "1e3" stops at 'e' and fails the end check. "+" alone leaves an empty
    // range and is refused, while "-2" parses as -2 for the callers' range checks.
    double value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    // isfinite refuses the infinity and NaN texts that from_chars can still read.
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
    // DemoFault::None is left out, and the names are joined with ", " in AllFaults' order.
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
    // Text stores any value, even an empty one; checking is left to whatever reads the field
    // later.
    return [field](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        o.*field = v;
        return std::nullopt;
    };
}

// A text option that also notes that it was given.
Setter Given(std::string CliOptions::*field, bool CliOptions::*given) {
    // Recording presence lets an explicitly empty "--shop=" count as given, which RunFilterOf
    // relies on to filter by it.
    return [field, given](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        o.*field = v;
        o.*given = true;
        return std::nullopt;
    };
}

// File refuses only an empty value; `name` puts the option's own name in the message.
Setter File(std::optional<std::string> CliOptions::*field, std::string name) {
    return [field, name](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        if (v.empty())
            return name + " 需要文件名";
        o.*field = v;
        return std::nullopt;
    };
}

Setter Host(std::optional<std::string> CliOptions::*field) {
    return [field](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        // The value is stored before it is checked, but a refused host still ends the parse with a
        // UsageError.
        o.*field = v;
        return IsHostText(v) ? std::nullopt : std::optional<std::string>("不是主机名: " + v);
    };
}

// A number of places for an alert rule: a whole number from 1 to 1000.
Setter Places(int CliOptions::*field, std::string name) {
    return [field, name](CliOptions& o, const std::string& v) -> std::optional<std::string> {
        const auto places = StrictNumber(v);
        // The value must be whole and within range: "3" passes, while "2.5" fails the floor test,
        // "0" the lower bound and "1e2" StrictNumber.
        if (!places || *places < 1 || *places > 1000 || *places != std::floor(*places))
            return name + " 必须是 1 到 1000 之间的整数(名次): " + v;
        o.*field = static_cast<int>(*places);
        return std::nullopt;
    };
}

// std::less<> allows lookup without building a key string; the static table is built once on first
// use.
const std::map<std::string, Setter, std::less<>>& ValueOptions() {
    static const std::map<std::string, Setter, std::less<>> options = {
        {"--keyword", Given(&CliOptions::keyword, &CliOptions::keywordGiven)},
        {"--shop", Given(&CliOptions::shop, &CliOptions::shopGiven)},
        {"--shop-id", Text(&CliOptions::shopId)},
        {"--sku", Text(&CliOptions::sku)},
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
        {"--xlsx", File(&CliOptions::xlsxFile, "--xlsx")},
        {"--batch", File(&CliOptions::batchFile, "--batch")},
        {"--pause",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             // Bounded, so that the pause in milliseconds fits its integer.
             const auto seconds = StrictNumber(v);
             // The 3600 s cap keeps the pause in milliseconds (at most 3,600,000) inside the
             // integer that RunBatch converts to.
             if (!seconds || *seconds < 0 || *seconds > 3600)
                 return "--pause 必须是 0 到 3600 之间的秒数: " + v;
             o.pauseSeconds = *seconds;
             return std::nullopt;
         }},
        {"--alert-webhook",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             // The address is stored before it is checked; an error message shows it only as
             // history::MaskedUrl gives it.
             o.alertWebhook = v;
             const std::string problem = history::WebhookAddressProblem(v);
             if (problem.empty())
                 return std::nullopt;
             return "--alert-webhook " + history::MaskedUrl(v) + ": " + problem;
         }},
        {"--alert-format",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             // AlertFormatNamed decides which names are valid; the message lists the five accepted
             // ones.
             const auto format = history::AlertFormatNamed(v);
             if (!format)
                 return "--alert-format 只能是 auto、json、dingtalk、wecom 或 feishu: " + v;
             o.alertFormat = *format;
             return std::nullopt;
         }},
        {"--alert-secret",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             // An empty secret is refused here, which keeps an explicit --alert-secret apart from
             // the environment fallback.
             if (v.empty())
                 return std::string("--alert-secret 不能为空");
             o.alertSecret = v;
             return std::nullopt;
         }},
        {"--alert-drop", Places(&CliOptions::alertDrop, "--alert-drop")},
        {"--alert-rise", Places(&CliOptions::alertRise, "--alert-rise")},
        {"--alert-top", Places(&CliOptions::alertTop, "--alert-top")},
        {"--source",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             // The match is exact and case-sensitive, so "HTTP" is refused.
             if (v != "http" && v != "browser")
                 return "--source 只能是 http 或 browser: " + v;
             o.source = v;
             return std::nullopt;
         }},
        {"--watch-import", File(&CliOptions::watchImport, "--watch-import")},
        {"--watch-remove",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             // As with Host, the value is stored first, and an empty one is refused.
             o.watchRemove = v;
             return v.empty() ? std::optional<std::string>("--watch-remove 需要 \"关键字,店铺\"")
                              : std::nullopt;
         }},
        {"--repeat-hours",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             const auto hours = StrictNumber(v);
             // 8760 hours is 365 days; 0 is allowed, and a fraction such as 1.5 fails the floor
             // test.
             if (!hours || *hours < 0 || *hours > 8760 || *hours != std::floor(*hours))
                 return "--repeat-hours 需要 0 到 8760 之间的整数小时数，而不是 " + v;
             o.repeatHours = static_cast<int>(*hours);
             return std::nullopt;
         }},
        {"--lease",
         [](CliOptions& o, const std::string& v) -> std::optional<std::string> {
             const auto seconds = StrictNumber(v);
             // Leases must be whole seconds from 5 to 86400 (one day).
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

// Flags only set a field; giving one twice does the same as giving it once.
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
        // The name ends at the first '=', so "--keyword=a=b" gives the name "--keyword" and the
        // value "a=b".
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        // Flags are looked up first and refuse an attached value: "--json=1" is a usage error.
        if (auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            if (equals != std::string::npos)
                return UsageError{name + " 不带参数值"};
            flag->second(options);
            continue;
        }
        auto option = ValueOptions().find(name);
        if (option == ValueOptions().end())
            return UsageError{"未知参数: " + arg};
        std::string value;
        // A value attached with '=' may be empty. Otherwise the next argument is taken even if it
        // starts with "--", so "--keyword --json" makes "--json" the keyword.
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return UsageError{name + " 需要一个值"};
        // The first refused value ends the parse; later arguments are not looked at.
        if (auto error = option->second(options, value))
            return UsageError{*error};
    }
    // Combinations are checked after all arguments are read, so the order of options on the
    // command line does not matter.
    if (options.demoFault && !options.demo)
        return UsageError{"--demo-fault 需要与 --demo 一起使用"};
    if (options.demoFault && !demo::FaultNamed(*options.demoFault))
        return UsageError{"未知的 --demo-fault: " + *options.demoFault +
                          " (可选: " + DemoFaultNames() + ")"};
    if (options.xlsxFile && !options.history)
        return UsageError{"--xlsx 需要与 --history 一起使用"};
    if (options.demo && (options.searchHost || options.itemHost))
        return UsageError{"--demo 搜索内置演示网站，不能同时使用 --search-host 或 --item-host"};
    if (options.once && !options.worker)
        return UsageError{"--once 只用于 --worker"};
    return options;
}

// The defaults in the help come from the presets, and the fault list is built at call time, so
// both follow their sources.
std::string UsageText() {
    const std::string keyword(presets::kKeyword);
    const std::string shop(presets::kShop);
    const std::string pages(presets::kPages);
    return "用法: jdrank-cli [选项]\n"
           "在京东搜索结果页上搜索一次，报告店铺的商品排在哪里。\n\n"
           "  --keyword 文字       搜索关键词 (默认 " +
           keyword +
           ")\n"
           "  --shop 文字          要找的店铺名称 (默认 " +
           shop +
           ")\n"
           "  --shop-id ID         按店铺 ID (结果页上的店铺编号) 找店铺，而不按名称\n"
           "  --sku SKU            只跟踪一个商品 (商品编号)：它所在的行就是找到的结果\n"
           "  --pages N            扫描的结果页数，1 到 100 (默认 " +
           pages +
           ")\n"
           "  --no-stop            扫描全部页面 (默认: 找到第一个符合项目即停止)\n"
           "  --price-min 价格     只报告价格不低于此价的商品，也只有它们会停止搜索\n"
           "                       (历史记录保留全部找到的商品)\n"
           "  --price-max 价格     只报告价格不高于此价的商品\n"
           "  --save 文件          把找到的商品写入文件 (GB18030，以 \"|\" 分隔)\n"
           "  --json               输出一个 JSON 文档，而不是报告行\n"
           "  --demo               启动内置演示网站并搜索它\n"
           "  --db 文件            历史记录文件 (默认程序旁的 data/history.sqlite；\n"
           "                       演示搜索只在给出 --db 时记录)\n"
           "  --history            输出已记录的搜索 (给出 --keyword / --shop 时只输出它们的)，\n"
           "                       从旧到新，CSV 格式，或用 --json 输出 JSON 数组\n"
           "  --xlsx 文件          与 --history 一起: 把历史写成 Excel 工作簿 (中文表头，\n"
           "                       每个找到的商品一行，含排名、自然排名、广告、价格和商品地址)\n"
           "  --competitors        输出 --keyword 最近一次完整搜索中的店铺: 最好排名、\n"
           "                       第 1 页商品数、商品数、广告数和变化，CSV 或 JSON 格式\n"
           "  --alert-webhook 地址 监控的关键词每次记录后，把提醒 (排名下降、未上榜、重新上榜、\n"
           "                       被拦截) 以 JSON 发送 (POST) 到此地址\n"
           "  --alert-drop N       排名下降多少位时提醒 (默认 3)\n"
           "  --alert-rise N       排名上升至少 N 位时也提醒 (默认不提醒)\n"
           "  --alert-top N        排名进入前 N 名时提醒 (默认不提醒)\n"
           "  --alert-format 格式  提醒的格式: auto (按地址的主机选择)、json、dingtalk (钉钉)、\n"
           "                       wecom (企业微信) 或 feishu (飞书) (默认 auto)\n"
           "  --alert-secret 密钥  钉钉或飞书机器人的加签密钥 (也可用环境变量\n"
           "                       JDRANK_ALERT_SECRET；不会显示)\n"
           "  --batch 文件         依次搜索 CSV 文件中的每一行\n"
           "                       关键词,店铺[,页数[,配送地区[,店铺ID[,SKU]]]]；\n"
           "                       一行有自己的配送地区时用它，否则用 --region\n"
           "                       (UTF-8 或 GBK)；有搜索不完整时退出码为 3，\n"
           "                       有搜索无法记录时为 1\n"
           "  --pause 秒           批量搜索之间的停顿，±50 % (0 到 3600，默认 5)\n"
           "  --db postgresql://用户@主机/数据库\n"
           "                       一个团队共用的 PostgreSQL 数据库（密码取自 PGPASSWORD 或\n"
           "                       ~/.pgpass，也可写在地址里，但从不显示）\n"
           "  --watch-import 文件  把批量文件（格式同 --batch）中的组合加入监控列表；\n"
           "                       已在列表中的保持不变并计数\n"
           "  --watch-list         列出监控列表（CSV，或加 --json）\n"
           "  --watch-remove \"关键字,店铺\"\n"
           "                       从监控列表中删除这一组合（有自己的配送地区、店铺 ID 或\n"
           "                       SKU 的组合，再加 --region、--shop-id、--sku）\n"
           "  --repeat-hours N     在数据库中设置：组合上次运行 N 小时后再次到期（0：只运行一次）\n"
           "  --worker             工作进程：从共享数据库领取到期的组合，搜索并记录，\n"
           "                       每次之间暂停 --pause 秒；需要 --db postgresql://…\n"
           "  --once               （--worker）没有到期的组合时结束，而不是等待下一个\n"
           "  --lease 秒           （--worker）每次领取的租约秒数，搜索时自动续租（默认 600）\n"
           "  --search-host 主机   从 [http://|https://]主机[:端口] 读取搜索页 (默认\n"
           "                       search.jd.com；默认 https，本机地址用 http)\n"
           "  --item-host 主机     从 [http://|https://]主机[:端口] 读取商品页\n"
           "                       (默认 item.jd.com)\n"
           "  --cookie-file 文件   发送已登录浏览器会话的 Cookie (Netscape cookies.txt\n"
           "                       或一行 \"name=value; name2=value2\")\n"
           "  --timeout 秒         请求超过此秒数即放弃 (1 到 600，默认 30)\n"
           "  --region 省-市-区-镇  配送地区 (例如北京 1-72-2799-0，广州 19-1601-3633-0)，\n"
           "                       设为网站的 ipLoc-djd Cookie (默认: 网站自己选择的地区)\n"
           "  --pace 秒            结果页之间的停顿，±50 % (0 到 600；网站自己的主机默认 4，\n"
           "                       其他主机和演示网站为 0)\n"
           "  --source 来源        通过 http 或浏览器 (browser) 读取搜索页 (默认: 找到浏览器时\n"
           "                       用浏览器，--demo 和其他主机用 http)\n"
           "  --browser 路径       要驱动的 Chromium 系浏览器 (默认: PATH 中的 chromium、\n"
           "                       google-chrome 或 microsoft-edge)\n"
           "  --profile 文件夹     浏览器的配置文件夹，保存登录状态 (默认程序旁的\n"
           "                       data/browser-profile；仅本用户可读)\n"
           "  --headless           不显示浏览器窗口 (没有显示器时总是如此)\n"
           "  --login              在登录页打开浏览器，最多等待 5 分钟完成登录；\n"
           "                       已登录时退出码为 0，否则为 3；登录结束配置的冷却\n"
           "  --ignore-cool-down   浏览器配置在被拦截后冷却 (验证页或被拒的列表请求后 2 小时，\n"
           "                       访问频繁提示后 30 分钟)，冷却中仍然搜索\n"
           "  --demo-fault 名称    让演示网站出错: " +
           DemoFaultNames() +
           "\n"
           "  --help               显示本说明\n"
           "  --version            显示版本\n\n"
           "状态信息写到标准错误；所有店铺查询结束后，找到的商品报告行写到标准输出，"
           "最后是一行总结。\n退出码: 搜索完整 (无论是否找到) 为 0；有页面或店铺查询失败、"
           "被拦截或搜索被停止 (Ctrl-C) 为 3；无法保存结果或无法读写历史记录文件为 1；"
           "用法错误为 2。\n";
}

}  // namespace jdrank::cli
