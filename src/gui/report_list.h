#pragma once

class QTreeWidget;

namespace jdrank::gui {

// Makes `list` a report-style list as every list of the window is: flat rows selected whole, one
// at a time, not editable, with fixed columns.
void MakeReportList(QTreeWidget* list);

}  // namespace jdrank::gui
