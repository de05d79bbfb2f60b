#include "shell/message_box.h"

#include <algorithm>

namespace jdrank {

namespace {
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                   [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
    return part.empty() || found != text.end();
}
}  // namespace

WindowHandle FindProcessWindow(const TopWindows& windows, std::uint32_t processId,
                               std::optional<std::string_view> titlePart,
                               std::optional<std::string_view> classPart) {
    for (const auto& info : windows.CollectTopWindows()) {
        if (info.processId != processId || !windows.IsWindowVisible(info.handle))
            continue;
        if (titlePart && !ContainsIgnoringCase(info.windowText, *titlePart))
            continue;
        if (classPart && !ContainsIgnoringCase(info.className, *classPart))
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
    return static_cast<int>(presenter.Present(request)) - 1;
}

}  // namespace jdrank
