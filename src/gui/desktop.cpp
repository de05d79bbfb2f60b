/*
 * Opens addresses with the desktop's default handlers and finds the README to use as the help
 * link.
 */
#include "gui/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace jdrank::gui {

bool OpenUrl(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const auto scheme = url.scheme();
    // StrictMode parsing and the scheme check turn away malformed addresses and schemes such as
    // mailto or javascript before anything is opened.
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "file"))
        return false;
    return QDesktopServices::openUrl(url);
}

QUrl HelpUrl() {
    QDir folder(QCoreApplication::applicationDirPath());
    // Level 0 is the program's own folder, and then up to four parents; cdUp failing at the root
    // ends the search early.
    for (int level = 0; level <= 4; ++level) {
        const QFileInfo readme(folder.filePath("README.md"));
        if (readme.isFile())
            return QUrl::fromLocalFile(readme.absoluteFilePath());
        if (!folder.cdUp())
            break;
    }
    return {};
}

}  // namespace jdrank::gui
