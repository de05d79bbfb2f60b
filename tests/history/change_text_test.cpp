#include "history/change_text.h"

#include <gtest/gtest.h>

namespace jdrank::history {
namespace {

struct ChangeCase {
    std::optional<int> previous;
    std::optional<int> latest;
    bool complete;
    int pages;
    std::string text;
};

TEST(ChangeTextTest, Table) {
    const ChangeCase cases[] = {
        {8, 5, true, 10, "↑3"},
        {5, 7, true, 10, "↓2"},
        {5, 5, true, 10, ""},
        {std::nullopt, 4, true, 10, "新"},
        {12, std::nullopt, true, 10, "未上榜"},
        {std::nullopt, std::nullopt, true, 10, "未上榜"},
        {8, 5, false, 10, ""},             // an incomplete run claims no change
        {8, std::nullopt, false, 10, ""},  // and is never "not ranked"
        {std::nullopt, 4, false, 10, ""},
        {8, std::nullopt, true, 0, ""},  // no page asked: nothing was searched
        {1, 600, true, 10, "↓599"},
        {600, 1, true, 10, "↑599"},
    };
    for (const ChangeCase& c : cases) {
        EXPECT_EQ(ChangeText(c.previous, c.latest, c.complete, c.pages), c.text)
            << c.previous.value_or(-1) << " -> " << c.latest.value_or(-1) << " complete "
            << c.complete << " pages " << c.pages;
    }
}

}  // namespace
}  // namespace jdrank::history
