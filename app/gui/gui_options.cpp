/*
 * Turns the window program's command line into GuiOptions with QCommandLineParser. The four
 * options are declared and parsed, and any positional argument is refused, so only --demo and the
 * three valued options get through.
 */
#include "gui_options.h"

#include <QCommandLineParser>

namespace jdrank {

std::optional<GuiOptions> ParseGuiOptions(const QStringList& arguments, std::string& error) {
    QCommandLineParser parser;
    const QCommandLineOption demo("demo", "在 127.0.0.1 上启动演示网站并搜索它。");
    const QCommandLineOption searchHost("search-host", "搜索页的主机。", "主机");
    const QCommandLineOption itemHost("item-host", "商品页的主机。", "主机");
    const QCommandLineOption db("db",
                                "历史记录文件或 postgresql:// 地址，只用于本次 (默认 "
                                "data/history.sqlite，或设置页的历史数据库)。",
                                "文件");
    parser.addOptions({demo, searchHost, itemHost, db});
    // parse rather than process, so an unknown option comes back as errorText for the caller
    // instead of ending the program.
    if (!parser.parse(arguments)) {
        error = parser.errorText().toStdString();
        return std::nullopt;
    }
    // Only the first extra argument is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        error = "多余的参数: " + parser.positionalArguments().front().toStdString();
        return std::nullopt;
    }
    GuiOptions options;
    options.demo = parser.isSet(demo);
    if (parser.isSet(searchHost))
        options.searchHost = parser.value(searchHost).toStdString();
    if (parser.isSet(db))
        options.db = parser.value(db).toStdString();
    if (parser.isSet(itemHost))
        options.itemHost = parser.value(itemHost).toStdString();
    return options;
}

}  // namespace jdrank
