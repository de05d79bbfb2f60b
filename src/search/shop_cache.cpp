/*
 * Remembers shop names per item host, in one map keyed by item link and one map keyed by shop id.
 * Each read and write takes the single mutex. Entries with an empty link, id or name are neither
 * stored nor found.
 */
#include "search/shop_cache.h"

namespace jdrank {

namespace {

template <typename Value>
std::optional<Value> Find(const std::unordered_map<std::string, Value>& map,
                          const std::string& key) {
    const auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    // Returns a copy of the value, so the caller holds nothing inside the map once the lock is
    // released.
    return found->second;
}

}  // namespace

std::string ShopCache::Key(std::string_view host, std::string_view key) {
    // Example: host "h" and key "k" give "h k".
    std::string joined(host);
    joined += ' ';  // neither a host nor a link or id holds a blank
    joined += key;
    return joined;
}

std::optional<ShopCache::Shop> ShopCache::ShopOfItem(std::string_view itemHost,
                                                     std::string_view link) const {
    std::lock_guard lock(mutex_);
    return Find(items_, Key(itemHost, link));
}

std::optional<std::string> ShopCache::ShopOfId(std::string_view itemHost,
                                               std::string_view shopId) const {
    // An empty id returns nothing before the lock is taken.
    if (shopId.empty())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    return Find(shopIds_, Key(itemHost, shopId));
}

void ShopCache::RememberItem(std::string_view itemHost, std::string_view link, const Shop& shop) {
    // An empty shop name is never stored, so a later lookup of the same link runs again.
    if (link.empty() || shop.name.empty())
        return;
    std::lock_guard lock(mutex_);
    Put(items_, Key(itemHost, link), shop);
}

void ShopCache::RememberShopId(std::string_view itemHost, std::string_view shopId,
                               const std::string& shop) {
    if (shopId.empty() || shop.empty())
        return;
    std::lock_guard lock(mutex_);
    Put(shopIds_, Key(itemHost, shopId), std::string(shop));
}

std::size_t ShopCache::Size() const {
    std::lock_guard lock(mutex_);
    // Counts the entries of both maps together.
    return items_.size() + shopIds_.size();
}

}  // namespace jdrank
