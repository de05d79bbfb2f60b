#pragma once

#include <QSize>
#include <span>

#include "shell/main_window_layout.h"

class QWidget;

namespace jdrank::gui {

// Places the anchored controls of a layout table that lie under `root` (found by their names)
// for a window `growth` larger than its first size: each from its place in the table, moved or
// grown as its anchor says. Controls missing under `root` are left out.
void PlaceAnchored(QWidget* root, std::span<const ControlLayout> controls,
                   std::span<const ControlAnchor> anchors, QSize growth);

}  // namespace jdrank::gui
