#pragma once

#include <windows.h>

#include <string>

#include "shell/message_box.h"

namespace jdrank::win32 {

// The process's top-level windows as the message boxes find their owner.
class Win32TopWindows : public TopWindows {
  public:
    std::vector<TopWindowInfo> CollectTopWindows() const override;
    bool IsWindowVisible(WindowHandle window) const override;
    std::uint32_t CurrentProcessId() const override;
};

// Message boxes of the system (MessageBoxW): the shell's styles and buttons are the system's.
class Win32MessagePresenter : public MessagePresenter {
  public:
    MessageButton Present(const MessageRequest& request) override;
};

// The system's save and open dialogs over `owner`. The filter lists description|pattern pairs;
// `filterIndex` counts from 1. The chosen file's full path (UTF-8), or empty when cancelled.
std::string ShowSaveDialog(HWND owner, const std::string& initialFolder, const std::string& title,
                           const std::string& filter, int filterIndex);
std::string ShowOpenDialog(HWND owner, const std::string& initialFolder, const std::string& title,
                           const std::string& filter);

}  // namespace jdrank::win32
