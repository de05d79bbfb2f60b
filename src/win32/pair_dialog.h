#pragma once

#include <windows.h>

#include <functional>
#include <iterator>
#include <string>

#include "shell/history_tab_model.h"

namespace jdrank::win32 {

// A watch pair as typed in its dialog (its boxes: kPairFields).
using PairInput = jdrank::PairInput;

// Takes a pair the user typed: empty when it was taken, else why it was refused.
using PairTake = std::function<std::string(const PairInput& typed)>;

// The modal dialog over `owner`: a box for each of kPairFields with 确定 and 取消. A refused pair
// keeps the dialog open with what was typed, the reason shown above the buttons. True when a
// pair was taken.
bool ShowPairDialog(HWND owner, const PairInput& initial, const std::string& title,
                    const PairTake& take);

// The controls' ids, for tests that fill the dialog in.
inline constexpr int kPairKeywordId = 101, kPairShopId = 102, kPairPagesId = 103,
                     kPairRefusalId = 104, kPairRegionId = 105, kPairShopIdId = 106,
                     kPairSkuId = 107;
// The box of each of kPairFields, in its order.
inline constexpr int kPairFieldIds[] = {kPairKeywordId, kPairShopId,   kPairPagesId,
                                        kPairRegionId,  kPairShopIdId, kPairSkuId};
static_assert(std::size(kPairFieldIds) == std::size(kPairFields));

}  // namespace jdrank::win32
