#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/history_tab_model.h"

class QWidget;

namespace jdrank::gui {

// A watch pair as typed in its dialog (its boxes: kPairFields).
using PairInput = jdrank::PairInput;

// Takes a pair the user typed: empty when it was taken, else why it was refused.
using PairTake = std::function<std::string(const PairInput& typed)>;

// Asks for a pair, starting from `initial`, and hands each pair the user confirms to `take`
// until one is taken (true) or the user cancels (false).
using PairDialog =
    std::function<bool(const PairInput& initial, const std::string& title, const PairTake& take)>;

// The modal dialog over `owner`: a box for each of kPairFields with OK and Cancel. A refused
// pair keeps the dialog open with what was typed, the whole reason shown above the buttons (the
// dialog grows to hold it).
inline constexpr int kPairDialogWidth = 360;
bool ShowPairDialog(QWidget* owner, const PairInput& initial, const std::string& title,
                    const PairTake& take);

}  // namespace jdrank::gui
