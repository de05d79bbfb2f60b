#pragma once

#include <QStringList>
#include <string>

class QWidget;

namespace jdrank::gui {

// "description|pattern|description|pattern..." as file dialog name filters, each
// "description (patterns)" unless the description already ends with its patterns.
QStringList NameFilters(const std::string& filter);

// The extension a name filter's first pattern gives ("TXT文档(*.txt)" gives "txt"); empty for
// "*.*" and for no pattern.
QString FilterSuffix(const QString& filter);

// A modal save-file dialog: starts in `initialFolder` (the current folder when empty) with an
// empty file name and the filter entry `filterIndex` (1-based; 0 means 1) selected, never asks
// before overwriting, and restores the process's current folder afterwards unless `keepFolder`.
// The chosen file's full path, or empty when the user cancelled.
std::string ShowSaveDialog(QWidget* owner, const std::string& initialFolder = {},
                           const std::string& title = "保存文件",
                           const std::string& filter = "TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*",
                           int filterIndex = 1, bool keepFolder = false);

}  // namespace jdrank::gui
