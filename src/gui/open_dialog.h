#pragma once

#include <string>

class QWidget;

namespace jdrank::gui {

// A modal dialog for choosing an existing file: starts in `initialFolder` (the current folder
// when empty) with the first entry of `filter` ("description|pattern|...") selected, and restores
// the process's current folder afterwards. The chosen file's full path, or empty when the user
// cancelled.
std::string ShowOpenDialog(QWidget* owner, const std::string& initialFolder,
                           const std::string& title, const std::string& filter);

}  // namespace jdrank::gui
