/*
 * Builds and runs a modal Qt save dialog from a pipe-separated filter string. NameFilters turns
 * description/pattern pairs into Qt name filters. FilterSuffix takes the default extension from a
 * chosen filter. ShowSaveDialog wires the two together so the suffix follows whichever filter the
 * user picks. The process's current folder is recorded before the dialog opens and is put back
 * afterwards unless the caller keeps it.
 */
#include "gui/save_dialog.h"

#include <QDir>
#include <QFileDialog>

namespace jdrank::gui {

QStringList NameFilters(const std::string& filter) {
    const auto parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken two at a time, and an odd trailing part has no pattern and is dropped;
    // "TXT文档(*.txt)|*.txt" keeps its description as is, since it already ends with "(*.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const auto& description = parts[i];
        auto patterns = parts[i + 1];
        // Qt separates patterns with spaces, and the filter string uses semicolons: "*.jpg;*.png"
        // becomes "*.jpg *.png".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const auto suffix = QStringLiteral("(%1)").arg(patterns);
        filters << (description.endsWith(suffix)
                        ? description
                        : QStringLiteral("%1 %2").arg(description, suffix));
    }
    return filters;
}

QString FilterSuffix(const QString& filter) {
    // The last parenthesis is used, so a description with its own parentheses still leads to the
    // patterns.
    const auto open = filter.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    // Only the first pattern counts: "(*.jpg *.png)" gives "*.jpg", which then gives "jpg".
    QString pattern = filter.mid(open + 1).section(QLatin1Char(' '), 0, 0);
    pattern.remove(QLatin1Char(')'));
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern == QStringLiteral("*.*"))
        return {};
    return pattern.mid(2);
}

std::string ShowSaveDialog(QWidget* owner, const std::string& initialFolder,
                           const std::string& title, const std::string& filter, int filterIndex,
                           bool keepFolder) {
    const auto currentFolder = QDir::currentPath();
    QFileDialog dialog(
        owner, QString::fromStdString(title),
        initialFolder.empty() ? currentFolder : QString::fromStdString(initialFolder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const auto filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        // An index outside 1..count falls back to the first filter; for example, 5 with two
        // filters selects filter 1.
        const auto index = filterIndex < 1 || filterIndex > filters.size() ? 1 : filterIndex;
        dialog.selectNameFilter(filters[index - 1]);
        // A name typed without extension takes the chosen filter's.
        dialog.setDefaultSuffix(FilterSuffix(filters[index - 1]));
        // The dialog is both the sender and the context, and it lives on this stack, so the
        // captured reference stays valid for as long as the connection exists.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& chosen) { dialog.setDefaultSuffix(FilterSuffix(chosen)); });
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The folder is restored after exec, whether the dialog was accepted or cancelled.
    if (!keepFolder)
        QDir::setCurrent(currentFolder);
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Only the first selected file is returned.
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace jdrank::gui
