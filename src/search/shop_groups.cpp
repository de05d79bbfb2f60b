/*
 * Tracks, per shop id, whether an item-page lookup is running, which rows wait for it in listing
 * order, and which rows' own lookups failed or were blocked. Join is called when a row is listed
 * with no known shop, and Settle when that row's lookup ends, which returns the next row to look
 * up and the rows that take the outcome. Clear runs between searches. Every call holds one mutex,
 * so each is one indivisible step of the table.
 */
#include "search/shop_groups.h"

namespace jdrank {

void ShopGroups::Clear() {
    std::lock_guard lock(mutex_);
    groups_.clear();
}

bool ShopGroups::Join(const std::string& shopId, int row) {
    std::lock_guard lock(mutex_);
    // operator[] makes an empty group on a shop id's first use, so the first row of a shop finds
    // no running lookup and starts one.
    Group& group = groups_[shopId];
    if (group.lookupRunning) {
        group.waiting.push_back(row);
        return false;
    }
    group.lookupRunning = true;
    return true;
}

ShopGroups::Settlement ShopGroups::Settle(const std::string& shopId, int row, Outcome outcome,
                                          bool stopped) {
    std::lock_guard lock(mutex_);
    Settlement settlement;
    const auto found = groups_.find(shopId);
    // With no group there is nothing to settle, for example after Clear or after an Ok erased it,
    // so the settlement is empty.
    if (found == groups_.end())
        return settlement;
    Group& group = found->second;
    switch (outcome) {
        case Outcome::Ok:
            // Unnamed rows come first and waiting rows follow: unnamed {3} and waiting {7, 9} give
            // sameShop {3, 7, 9}.
            settlement.sameShop = std::move(group.unnamed);
            settlement.sameShop.insert(settlement.sameShop.end(), group.waiting.begin(),
                                       group.waiting.end());
            groups_.erase(found);  // the name is in the shop cache now
            return settlement;
        case Outcome::Failed:
            group.unnamed.push_back(row);
            // The front waiting row is handed out as next and lookupRunning stays true, so rows
            // joining meanwhile keep waiting.
            if (!group.waiting.empty() && !stopped) {
                settlement.next = group.waiting.front();
                group.waiting.erase(group.waiting.begin());
                return settlement;
            }
            break;
        case Outcome::Blocked:
            group.unnamed.push_back(row);
            // The waiting rows also go into unnamed, so a name found later through another row
            // still reaches them.
            settlement.sameShop = std::move(group.waiting);
            group.unnamed.insert(group.unnamed.end(), settlement.sameShop.begin(),
                                 settlement.sameShop.end());
            group.waiting.clear();
            break;
        case Outcome::Skipped:
            break;
    }
    // Reached by Failed with no next row, by Blocked and by Skipped, so the next Join of this shop
    // starts a new lookup.
    group.lookupRunning = false;
    return settlement;
}

}  // namespace jdrank
