#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "search/outcome.h"

namespace jdrank {

// Products whose tiles show a shop id but no shop name share one lookup per shop id: this
// table says which product's item page is asked for next and which rows a lookup's end reaches.
// A shop's group lives for the whole search: rows whose lookup failed stay in it, so that a
// name found later through another product of that shop (even one listed after the failure)
// reaches them too. Safe to use from any thread; each call is one step of the table.
class ShopGroups {
  public:
    // Empties the table (a new search starts).
    void Clear();

    // Row `row`, of shop `shopId`, was listed with no shop known. True when its item page is to
    // be asked for now (no lookup of that shop is running); otherwise it waits for that
    // lookup's end.
    bool Join(const std::string& shopId, int row);

    // What a lookup's end means for the other rows of its shop.
    struct Settlement {
        std::optional<int> next;    // the waiting row whose item page is asked for next
        std::vector<int> sameShop;  // rows that take the lookup's outcome (and shop)
    };
    // The lookup through row `row` of shop `shopId` ended with `outcome`. A failure is tried
    // again through the next waiting row unless the search was stopped; a name found reaches
    // every row of the shop (those whose own lookup failed or was blocked too); a block
    // reaches the waiting rows. A stopped lookup leaves its waiting rows waiting.
    Settlement Settle(const std::string& shopId, int row, Outcome outcome, bool stopped);

  private:
    struct Group {
        bool lookupRunning = false;
        std::vector<int> waiting;  // listed while a lookup ran, in listing order
        std::vector<int> unnamed;  // their own lookup failed or was blocked
    };

    std::mutex mutex_;  // guards groups_
    std::map<std::string, Group> groups_;
};

}  // namespace jdrank
