/*
 * Finds a visible top-level window of a process and uses it as the default owner of a modal
 * message box. ShowMessage builds a MessageRequest, falls back to FindProcessWindow when no owner
 * is given, hands the request to the presenter and turns the button into a zero-based number.
 */
#include "shell/message_box.h"

#include "platform/text/ascii_text.h"

namespace jdrank {

namespace {
using platform::ascii::ContainsNoCase;
}  // namespace

WindowHandle FindProcessWindow(const TopWindows& windows, std::uint32_t processId,
                               std::optional<std::string_view> titlePart,
                               std::optional<std::string_view> classPart) {
    for (const auto& info : windows.CollectTopWindows()) {
        // Process id and visibility are checked first, so hidden windows of the process never
        // match even when text and class fit.
        if (info.processId != processId || !windows.IsWindowVisible(info.handle))
            continue;
        if (titlePart && !ContainsNoCase(info.windowText, *titlePart))
            continue;
        if (classPart && !ContainsNoCase(info.className, *classPart))
            continue;
        return info.handle;
    }
    return nullptr;
}

int ShowMessage(const TopWindows& windows, MessagePresenter& presenter, std::string_view text,
                std::uint32_t style, std::string_view title, std::optional<WindowHandle> owner) {
    const MessageRequest request{
        .text = std::string(text),
        .title = std::string(title),
        .style = style,
        .owner = owner ? *owner : FindProcessWindow(windows, windows.CurrentProcessId()),
    };
    // MessageButton starts at Ok = 1, so Ok gives 0, Cancel 1 and No 6.
    return static_cast<int>(presenter.Present(request)) - 1;
}

}  // namespace jdrank
