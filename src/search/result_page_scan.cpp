/*
 * Reads one result page for the job thread and turns it into listed rows. The page comes from the
 * run's source, and the outcome is then stamped with the page number and the count of products
 * returned. The status bar gets a line for every page, while the log gets one only when the page
 * was not ok. Each product is then handed to the lookups in page order, with a position counted
 * from 1.
 */
#include "search/result_page_scan.h"

#include "search/search_run.h"
#include "search/search_summary.h"
#include "search/shop_lookups.h"

namespace jdrank {

namespace {

// Picks the line by status: ok, blocked, or any other failure. The last two carry the reason in
// words that fit the source.
std::string PageStatusText(const PageOutcome& page, ReadVia via) {
    const std::string number = std::to_string(page.page);
    switch (page.status) {
        case Outcome::Ok:
            return "成功获取第 " + number + " 页数据,正在分析数据...";
        case Outcome::Blocked:
            return "第 " + number + " 页被网站拦截: " + ReasonText(page.reason, via);
        default:
            return "获取第 " + number + " 页数据,失败。原因: " + ReasonText(page.reason, via);
    }
}

// Products the regex engine gave up on are missing: the page is not ok, and the log says so.
void NoteUnreadProducts(SearchRun& run, PageOutcome& page, int blocks) {
    run.LogLine("第 " + std::to_string(page.page) + " 页有 " + std::to_string(blocks) +
                " 个商品块超出正则匹配上限，未能读取");
    // Only an ok page is downgraded to failed; a page that already failed or was blocked keeps its
    // own reason.
    if (page.status == Outcome::Ok) {
        page.status = Outcome::Failed;
        page.reason = "match-limit";
    }
}

}  // namespace

SourcePage ResultPageScan(SearchRun& run, ShopLookups& lookups, int pageNumber) {
    run.Status("正在获取第 " + std::to_string(pageNumber) + " 页数据...");
    SourcePage page = run.Source().ReadPage(run, pageNumber);
    PageOutcome& outcome = page.outcome;
    // Overwrites whatever the source set, so the outcome always carries the page that was asked
    // for.
    outcome.page = pageNumber;
    outcome.products = static_cast<int>(page.products.size());
    const ReadVia via = ReadViaOf(run.Source().Name());
    run.Status(PageStatusText(outcome, via));
    if (outcome.status != Outcome::Ok)
        run.LogLine(PageStatusText(outcome, via));
    if (page.blocksOverMatchLimit > 0)
        NoteUnreadProducts(run, outcome, page.blocksOverMatchLimit);
    // Counts from 1 within this page only, following the order of page.products.
    int position = 0;
    for (const ProductEntry& product : page.products) {
        lookups.List({.name = product.name,
                      .price = product.price,
                      .shopId = product.shopId,
                      .shop = product.shop,
                      .link = product.link,
                      .position = ++position,
                      .page = pageNumber,
                      .ad = product.ad});
    }
    return page;
}

}  // namespace jdrank
