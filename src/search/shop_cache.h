#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace jdrank {

// Shops already known, so a repeated search of the same products makes no repeat lookups:
// item (its host and link) -> shop, and shop id (with its host) -> shop. Only names read from a
// page that came through are kept. Shared by the searches of one engine, or of several engines
// handed the same cache; safe to use from any thread.
class ShopCache {
  public:
    struct Shop {
        std::string name;
        std::string id;  // empty when the page showed none
    };
    std::optional<Shop> ShopOfItem(std::string_view itemHost, std::string_view link) const;
    std::optional<std::string> ShopOfId(std::string_view itemHost, std::string_view shopId) const;
    // Empty names or keys are not kept.
    void RememberItem(std::string_view itemHost, std::string_view link, const Shop& shop);
    void RememberShopId(std::string_view itemHost, std::string_view shopId,
                        const std::string& shop);

    std::size_t Size() const;

  private:
    // Past this many names in one map it is emptied: a long-running process stays bounded.
    static constexpr std::size_t kMaxEntries = 200'000;

    static std::string Key(std::string_view host, std::string_view key);
    template <typename Value>
    static void Put(std::unordered_map<std::string, Value>& map, std::string key,
                    const Value& value) {
        if (map.size() >= kMaxEntries)
            map.clear();
        map.insert_or_assign(std::move(key), value);
    }

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Shop> items_;
    std::unordered_map<std::string, std::string> shopIds_;
};

}  // namespace jdrank
