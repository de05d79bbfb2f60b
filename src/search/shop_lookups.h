#pragma once

#include <cstdint>
#include <memory>

#include "pool/thread_pool.h"
#include "search/result_store.h"
#include "search/search_run.h"
#include "search/shop_cache.h"
#include "search/shop_groups.h"

namespace jdrank {

// How the products of a search get their shops: from the tile, the shop cache, the cached name
// of the shop id the tile shows, or a lookup of the item page on the pool's workers. Products of
// one shop id share a lookup (ShopGroups).
//
// The pool's task routine carries two integers only (the row and the page), so a lookup finds
// these lookups through the last ShopLookups made that has not been destroyed: an engine makes
// one, and one engine at a time runs searches.
class ShopLookups {
  public:
    ShopLookups(SearchRun& run, ResultStore& results, ThreadPool& pool,
                std::shared_ptr<ShopCache> shops);
    ~ShopLookups();
    ShopLookups(const ShopLookups&) = delete;
    ShopLookups& operator=(const ShopLookups&) = delete;

    // A new search starts: no shop group is left.
    void Begin() { groups_.Clear(); }
    // Appends a product of a result page and gives it its shop, or posts its lookup (or lets it
    // wait for the one of its shop) before the list lock is left. On the job thread.
    void List(ItemRow row);
    // Runs the lookup of row `rowIndex`: its item page, then the shop of the row and of the
    // rows of its shop. On a pool worker.
    void Run(int rowIndex);

  private:
    struct ItemPage;
    bool FindKnownShop(ItemRow& row) const;
    void Post(int rowIndex, int pageNumber);
    ItemPage FetchItemPage(const std::string& address);
    void Finish(int rowIndex, ItemPage page);

    SearchRun& run_;
    ResultStore& results_;
    ThreadPool& pool_;
    std::shared_ptr<ShopCache> shops_;
    ShopGroups groups_;
};

// The lookup task routine posted to the pool: value1 = item row index, value2 = page number.
void ShopLookupTask(std::int32_t rowIndex, std::int32_t pageNumber);

}  // namespace jdrank
