/*
 * Loads, saves and applies the history-store address from the settings panel. Every read and write
 * goes through the StoreAddress panel field's section, key and rule; a value the rule refuses
 * loads as empty and is never written. StoreControl keeps the last accepted address in kept_.
 * Restore seeds kept_ from the file, and Apply compares typed text against kept_, asks the shell
 * to switch stores, and saves the new address only once the switch has succeeded.
 */
#include "shell/store_control.h"

#include "history/store_factory.h"
#include "platform/ini/ini_profile.h"
#include "shell/panel_fields.h"
#include "shell/settings_file.h"
#include "shell/shell.h"

namespace jdrank {

namespace {

constexpr const PanelField& kField = Describe(PanelEdit::StoreAddress);

}  // namespace

// A value that is missing or refused by the rule gives an empty string, which stands for the usual
// file.
std::string LoadStoreAddress(const std::filesystem::path& settingsFile) {
    const auto kept =
        kField.rule(platform::ReadProfileString(settingsFile, kField.section, kField.key));
    return kept ? *kept : std::string();
}

bool SaveStoreAddress(const std::filesystem::path& settingsFile, std::string_view address) {
    const auto kept = kField.rule(address);
    return kept && platform::WriteProfileString(settingsFile, kField.section, kField.key, *kept);
}

// The order is: --db for the session, then nothing in a demo, then the kept address; an empty kept
// address gives nullopt.
std::optional<std::string> ChosenStore(const std::optional<std::string>& db, bool demo,
                                       const std::filesystem::path& settingsFile) {
    if (db)
        return db;
    if (demo)
        return std::nullopt;  // demo runs never mix with real ones
    const std::string kept = LoadStoreAddress(settingsFile);
    return kept.empty() ? std::nullopt : std::optional(kept);
}

StoreControl::StoreControl(Shell& shell)
    : shell_(shell), settingsFile_(SettingsPath(shell.Options().programFolder)) {}

std::string StoreControl::Restore() {
    kept_ = LoadStoreAddress(settingsFile_);
    return kept_;
}

StoreApplied StoreControl::Apply(std::string_view typed) {
    // A refused address changes nothing: the box goes back to the kept address, and the typed text
    // is neither saved nor opened.
    if (const std::string problem = StoreAddressProblem(typed); !problem.empty())
        return {kept_, problem};  // the typed password goes nowhere
    // This relies on the rule yielding a value for any text that StoreAddressProblem passes.
    const std::string address = *kField.rule(typed);
    if (address == kept_)
        return {kept_, {}};
    const std::string shown = address.empty() ? std::string("默认的 data/history.sqlite")
                                              : history::ShownAddress(address);
    if (!shell_.Recorder()) {
        // A demo without --db records nothing; the address serves the next usual start.
        if (!SaveStoreAddress(settingsFile_, address))
            return {kept_, "无法写入设置文件"};
        kept_ = address;
        return {kept_, "已保存历史数据库 " + shown + "；演示搜索不记录历史，正常启动时使用"};
    }
    if (const auto changed = shell_.ChangeStore(address); !changed)
        return {kept_, "无法打开历史数据库 " + shown + "：" + changed.error() + "；仍使用原来的"};
    // kept_ follows the store now in use even when saving fails below, so the box shows the store
    // that is actually being recorded into.
    kept_ = address;
    if (!SaveStoreAddress(settingsFile_, address))
        return {kept_, "历史记录改为保存在 " + shown + "（无法写入设置文件，下次启动不再使用）",
                true};
    return {kept_, "历史记录改为保存在 " + shown, true};
}

}  // namespace jdrank
