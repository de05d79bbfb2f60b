/*
 * Installs Qt's own Chinese translation file into the application, or gives nullptr and installs
 * nothing when it cannot be loaded or installed.
 */
#include "gui/chinese_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace jdrank::gui {

QTranslator* InstallChineseTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Either failure deletes the translator, so `app` never keeps one that is not installed.
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace jdrank::gui
