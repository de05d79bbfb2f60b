#pragma once

#include "shell/message_box.h"

class QWidget;

namespace jdrank::gui {

// The process's own top-level widgets, in the order their windows were created; widgets that
// have no window yet follow. A handle is the widget's address.
class QtTopWindows : public TopWindows {
  public:
    std::vector<TopWindowInfo> CollectTopWindows() const override;
    bool IsWindowVisible(WindowHandle window) const override;
    std::uint32_t CurrentProcessId() const override;

    // The live top-level widget behind a handle; nullptr when there is none.
    static QWidget* WidgetOf(WindowHandle window);
};

}  // namespace jdrank::gui
