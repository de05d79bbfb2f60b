/*
 * Moves or resizes named widgets for a window grown by `growth`: for each anchor, it finds the
 * control's first-size rectangle in the layout table and the live widget by object name, and
 * AnchoredRect works out the new rectangle.
 */
#include "gui/anchored_layout.h"

#include <QWidget>
#include <algorithm>

namespace jdrank::gui {

void PlaceAnchored(QWidget* root, std::span<const ControlLayout> controls,
                   std::span<const ControlAnchor> anchors, QSize growth) {
    // An anchor with no table entry or no widget is skipped; when names repeat, only the first
    // matching table entry is used.
    for (const ControlAnchor& anchored : anchors) {
        const auto control = std::find_if(controls.begin(), controls.end(),
                                          [&](const auto& c) { return c.name == anchored.name; });
        if (control == controls.end())
            continue;
        auto* widget = root->findChild<QWidget*>(
            QString::fromUtf8(anchored.name.data(), static_cast<qsizetype>(anchored.name.size())));
        if (!widget)
            continue;
        const ControlRect rect =
            AnchoredRect(*control, anchored.anchor, growth.width(), growth.height());
        widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
    }
}

}  // namespace jdrank::gui
