#pragma once

#include <QIcon>

namespace jdrank::gui {

// The program's icon at 16, 32 and 48 pixels: rising rank bars under a magnifying glass.
QIcon AppIcon();

}  // namespace jdrank::gui
