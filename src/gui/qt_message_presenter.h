#pragma once

#include "shell/message_box.h"

namespace jdrank::gui {

// Modal QMessageBox boxes with the buttons and icon of the request's style.
class QtMessagePresenter : public MessagePresenter {
  public:
    MessageButton Present(const MessageRequest& request) override;
};

}  // namespace jdrank::gui
