#include "gui_options.h"

#include <QCommandLineParser>

namespace jdrank {

std::optional<GuiOptions> ParseGuiOptions(const QStringList& arguments, std::string& error) {
    QCommandLineParser parser;
    const QCommandLineOption demo("demo", "Start the demo site on 127.0.0.1 and search it.");
    const QCommandLineOption searchHost("search-host", "Host of the search pages.", "host");
    const QCommandLineOption itemHost("item-host", "Host of the item pages.", "host");
    const QCommandLineOption db("db", "History file (default data/history.sqlite).", "file");
    parser.addOptions({demo, searchHost, itemHost, db});
    if (!parser.parse(arguments)) {
        error = parser.errorText().toStdString();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = "unexpected argument: " + parser.positionalArguments().front().toStdString();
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
