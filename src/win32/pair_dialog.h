#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace jdrank::win32 {

// A watch pair as typed in its dialog.
struct PairInput {
    std::string keyword;
    std::string shop;
    std::string pages;
};

// Takes a pair the user typed: empty when it was taken, else why it was refused.
using PairTake = std::function<std::string(const PairInput& typed)>;

// The modal dialog over `owner`: keyword, shop and pages boxes with 确定 and 取消. A refused pair
// keeps the dialog open with what was typed, the reason shown above the buttons. True when a
// pair was taken.
bool ShowPairDialog(HWND owner, const PairInput& initial, const std::string& title,
                    const PairTake& take);

// The controls' ids, for tests that fill the dialog in.
inline constexpr int kPairKeywordId = 101, kPairShopId = 102, kPairPagesId = 103,
                     kPairRefusalId = 104;

}  // namespace jdrank::win32
