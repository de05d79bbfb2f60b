#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace jdrank {

class Shell;

// The store address kept in the settings file (section and key of its panel field); empty when
// none is kept. A kept address holding a password (a file edited by hand) is not used.
std::string LoadStoreAddress(const std::filesystem::path& settingsFile);
bool SaveStoreAddress(const std::filesystem::path& settingsFile, std::string_view address);

// Where a window records at its start: the --db option for the session, else the address kept
// in the settings; none for the usual file (or, in a demo, for no recording unless --db).
std::optional<std::string> ChosenStore(const std::optional<std::string>& db, bool demo,
                                       const std::filesystem::path& settingsFile);

// What became of a typed address: what the box shows afterwards, and a line for the log box
// (empty when nothing changed).
struct StoreApplied {
    std::string shown;
    std::string said;
    bool storeChanged = false;  // the window records into the new store now
};

// The rules and the saving of the 历史数据库 box for either window: an address with a password
// is refused; another is opened through the store factory and, once open, replaces the
// window's store and is saved; a store that cannot be opened is said, and the old one stays.
class StoreControl {
  public:
    explicit StoreControl(Shell& shell);

    // The kept address: what the box shows at the start.
    std::string Restore();
    StoreApplied Apply(std::string_view typed);

  private:
    Shell& shell_;
    std::filesystem::path settingsFile_;
    std::string kept_;
};

}  // namespace jdrank
