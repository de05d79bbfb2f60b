#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace jdrank::gui {

// A watch pair as typed in its dialog.
struct PairInput {
    std::string keyword;
    std::string shop;
    std::string pages;
};

// Asks for a pair, starting from `initial`; nullopt when the user cancelled.
using PairDialog =
    std::function<std::optional<PairInput>(const PairInput& initial, const std::string& title)>;

// The modal dialog over `owner`: keyword, shop and pages boxes with OK and Cancel.
std::optional<PairInput> ShowPairDialog(QWidget* owner, const PairInput& initial,
                                        const std::string& title);

}  // namespace jdrank::gui
