#pragma once

#include <functional>
#include <vector>

#include "shell/message_box.h"

namespace jdrank::test {

struct FakeWindow {
    WindowHandle handle;
    std::uint32_t processId;
    std::string title;
    std::string className;
    bool visible;
};

// A fixed list of top-level windows.
class FakeWindows : public TopWindows {
  public:
    FakeWindows(std::uint32_t ownProcess, std::vector<FakeWindow> windows)
        : ownProcess_(ownProcess), windows_(std::move(windows)) {}

    std::vector<TopWindowInfo> CollectTopWindows() const override {
        std::vector<TopWindowInfo> infos;
        for (const auto& w : windows_)
            infos.push_back({w.handle, w.processId, 1, w.title, w.className});
        return infos;
    }
    bool IsWindowVisible(WindowHandle window) const override {
        for (const auto& w : windows_) {
            if (w.handle == window)
                return w.visible;
        }
        return false;
    }
    std::uint32_t CurrentProcessId() const override { return ownProcess_; }

  private:
    std::uint32_t ownProcess_;
    std::vector<FakeWindow> windows_;
};

// Records every box and answers it with `answer`; `onShow` runs while the box is "open".
class FakePresenter : public MessagePresenter {
  public:
    MessageButton Present(const MessageRequest& request) override {
        shown.push_back(request);
        if (onShow)
            onShow(request);
        return answer;
    }

    std::vector<MessageRequest> shown;
    MessageButton answer = MessageButton::Ok;
    std::function<void(const MessageRequest&)> onShow;
};

}  // namespace jdrank::test
