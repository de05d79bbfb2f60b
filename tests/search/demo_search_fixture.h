#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_site.h"
#include "platform/ui/ui_model.h"
#include "search/rank_search.h"
#include "search/row_colouring.h"

namespace jdrank::test {

using Rows = std::vector<std::vector<std::string>>;

// A fresh engine searching a fresh demo site.
class DemoSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(site.Start());
        engine.SetHosts({site.Host(), site.Host()});
    }

    void Enter(const std::string& keyword, const std::string& shop, const std::string& pages,
               bool stopOnHit) {
        model.SetEditText("编辑框1", keyword);
        model.SetEditText("编辑框2", shop);
        model.SetEditText("编辑框3", pages);
        model.SetChecked(stopOnHit);
    }

    // Runs one search to its end, lookups included.
    void Search(const std::string& keyword, const std::string& shop, const std::string& pages,
                bool stopOnHit = false) {
        Enter(keyword, shop, pages, stopOnHit);
        ASSERT_TRUE(engine.StartRankSearch());
        ASSERT_TRUE(engine.WaitLookupsDone(std::chrono::seconds(60)));
    }

    // The half-page addresses requested, in order.
    std::vector<std::string> SearchRequests() const {
        std::vector<std::string> searches;
        for (const std::string& request : site.Requests()) {
            if (request.starts_with("/Search"))
                searches.push_back(request);
        }
        return searches;
    }

    demo::DemoSite site;
    ui::UiModel model;
    RowColouring colours;
    RankSearch engine{model, colours};
};

// The item rows a search of `pages` pages lists, their lookups done.
inline Rows ExpectedItemRows(const std::string& keyword, int pages) {
    Rows rows;
    for (int page = 1; page <= pages; ++page) {
        int position = 0;
        for (long long half : {2LL * page - 1, 2LL * page}) {
            for (const demo::DemoProduct& p : demo::HalfPageProducts(keyword, half)) {
                rows.push_back({std::to_string(rows.size() + 1), p.name, p.price, "",
                                p.shop.empty() ? "京东自营" : p.shop, p.id + ".html",
                                std::to_string(++position)});
            }
        }
    }
    return rows;
}

}  // namespace jdrank::test
