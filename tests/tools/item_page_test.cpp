#include "tools/item_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace jdrank {
namespace {

TEST(ItemPageAddress, JoinsTheItemHostAndTheLinkCell) {
    struct Case {
        std::string_view link, address;
    };
    for (const auto& c : {
             Case{"100012043978.html", "http://item.jd.com/100012043978.html"},
             Case{"", "http://item.jd.com/"},
             Case{"a/b.html?x=1&y=2", "http://item.jd.com/a/b.html?x=1&y=2"},
             // Page text cannot leave the item host or break the address.
             Case{"x y\r\n\"<>\\", "http://item.jd.com/x%20y%0D%0A%22%3C%3E%5C"},
             Case{"京", "http://item.jd.com/%E4%BA%AC"},
             Case{"#top", "http://item.jd.com/%23top"},
         }) {
        EXPECT_EQ(ItemPageAddress("item.jd.com", c.link), c.address) << c.link;
    }
    EXPECT_EQ(ItemPageAddress("127.0.0.1:8080", "1.html"), "http://127.0.0.1:8080/1.html");
}

class DoubleClickTest : public ::testing::Test {
  protected:
    void AddRow(ui::ListModel& list, std::string_view link) {
        list.SetCell(list.AppendRow(), kLinkColumn, link);
    }
    void DoubleClick(const ui::ListModel& list) {
        OnListDoubleClick(list, "item.jd.com",
                          [this](const std::string& a) { opened_.push_back(a); });
    }

    ui::UiModel ui_;
    std::vector<std::string> opened_;
};

TEST_F(DoubleClickTest, OpensTheSelectedRowOfEitherListAndNothingWithoutASelection) {
    AddRow(ui_.ItemList(), "1.html");
    AddRow(ui_.ItemList(), "2.html");
    AddRow(ui_.HitList(), "2.html");
    DoubleClick(ui_.ItemList());
    DoubleClick(ui_.HitList());
    EXPECT_TRUE(opened_.empty());

    ui_.ItemList().SetSelectedRow(1);
    ui_.HitList().SetSelectedRow(0);
    DoubleClick(ui_.ItemList());
    DoubleClick(ui_.HitList());
    EXPECT_EQ(opened_,
              (std::vector<std::string>{"http://item.jd.com/2.html", "http://item.jd.com/2.html"}));
}

}  // namespace
}  // namespace jdrank
