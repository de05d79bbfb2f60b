/*
 * Shows a modal Qt file dialog for picking one existing file, starting in the given folder or else
 * the current one, and returns the chosen path as a std::string, or an empty string when nothing
 * was chosen.
 */
#include "gui/open_dialog.h"

#include <QDir>
#include <QFileDialog>

#include "gui/save_dialog.h"

namespace jdrank::gui {

std::string ShowOpenDialog(QWidget* owner, const std::string& initialFolder,
                           const std::string& title, const std::string& filter) {
    const auto currentFolder = QDir::currentPath();
    QFileDialog dialog(
        owner, QString::fromStdString(title),
        initialFolder.empty() ? currentFolder : QString::fromStdString(initialFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFilters(filter));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The current folder is restored whether or not the dialog was accepted.
    QDir::setCurrent(currentFolder);
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace jdrank::gui
