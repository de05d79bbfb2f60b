#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jdrank {

// A top-level window of the toolkit, opaque to the logic; nullptr is no window.
using WindowHandle = void*;

struct TopWindowInfo {
    WindowHandle handle = nullptr;
    std::uint32_t processId = 0;
    std::uint64_t threadId = 0;
    std::string windowText;
    std::string className;
};

// The toolkit's view of the process's top-level windows.
class TopWindows {
  public:
    virtual ~TopWindows() = default;
    // Every top-level window, in the toolkit's enumeration order.
    virtual std::vector<TopWindowInfo> CollectTopWindows() const = 0;
    virtual bool IsWindowVisible(WindowHandle window) const = 0;
    virtual std::uint32_t CurrentProcessId() const = 0;
};

// Message box styles: the buttons in the low four bits, the icon in the next four.
namespace message_style {
inline constexpr std::uint32_t kOk = 0x0;
inline constexpr std::uint32_t kOkCancel = 0x1;
inline constexpr std::uint32_t kAbortRetryIgnore = 0x2;
inline constexpr std::uint32_t kYesNoCancel = 0x3;
inline constexpr std::uint32_t kYesNo = 0x4;
inline constexpr std::uint32_t kRetryCancel = 0x5;
inline constexpr std::uint32_t kButtonsMask = 0xF;
inline constexpr std::uint32_t kIconError = 0x10;
inline constexpr std::uint32_t kIconQuestion = 0x20;
inline constexpr std::uint32_t kIconWarning = 0x30;
inline constexpr std::uint32_t kIconInformation = 0x40;
inline constexpr std::uint32_t kIconMask = 0xF0;
}  // namespace message_style

// Button ids a presenter reports.
enum class MessageButton { Ok = 1, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageRequest {
    std::string text;
    std::string title;
    std::uint32_t style = 0;
    WindowHandle owner = nullptr;  // nullptr: no owner
};

// Shows a modal message box and returns the button the user pressed.
class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    virtual MessageButton Present(const MessageRequest& request) = 0;
};

inline constexpr std::string_view kDefaultMessageTitle = "友情提醒";
inline constexpr std::uint32_t kDefaultMessageStyle = message_style::kIconInformation;

// The first window, in enumeration order, of process `processId` that is visible and whose text
// and class name contain the given parts (letter case ignored); nullptr when none qualifies.
WindowHandle FindProcessWindow(const TopWindows& windows, std::uint32_t processId,
                               std::optional<std::string_view> titlePart = {},
                               std::optional<std::string_view> classPart = {});

// Shows a modal box; the pressed button's id less one (OK gives 0). Without an owner the box is
// owned by the first visible window of this process, if any.
int ShowMessage(const TopWindows& windows, MessagePresenter& presenter, std::string_view text,
                std::uint32_t style = kDefaultMessageStyle,
                std::string_view title = kDefaultMessageTitle,
                std::optional<WindowHandle> owner = {});

}  // namespace jdrank
