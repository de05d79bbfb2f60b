#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shell/ui_model.h"

namespace jdrank {

// The edit boxes' texts between runs: "data/setsoft.ini" beside the program, section "编辑框",
// one key per edit box, line breaks stored as "><br><".
inline constexpr std::string_view kSettingsSection = "编辑框";
inline constexpr std::string_view kLineBreakMarker = "><br><";

// Each edit box's key in the settings file: the name the box has always had there.
std::string_view SettingsKey(ui::EditField field);

// The settings file's path under `programFolder`; creates the "data" folder when it is missing.
std::filesystem::path SettingsPath(const std::filesystem::path& programFolder);

// True when a file or folder exists at `path` (UTF-8); one trailing separator is ignored.
bool DirectoryExists(std::string_view path);

// Appends a separator to `path` (UTF-8) unless it ends with one, and creates every missing
// folder along it. Failures are ignored.
void EnsureDirectory(std::string& path);

// A box text as stored: every line break (CR LF, and also a lone CR or LF, which would otherwise
// break the file's lines) becomes "><br><".
std::string EncodeLineBreaks(std::string_view text);
// A stored value as box text: every "><br><" becomes CR LF.
std::string DecodeLineBreaks(std::string_view value);

// The log box keeps only its last lines in the file, so that it never grows the file past its
// cap (and every setting with it).
inline constexpr int kKeptLogLines = 200;

// The last `lines` lines of a text whose lines end in CR LF, LF or CR.
std::string LastLines(std::string_view text, int lines);

// Writes every edit box's text under its key (the log box's last kKeptLogLines lines), skipping
// boxes whose key occurs in `exclusion`.
// Returns the number of edit boxes, skipped ones included.
int SaveEditBoxes(const ui::UiModel& window, const std::filesystem::path& settingsPath,
                  std::string_view exclusion = {});

// The check box 找到符合项目停止搜索 between runs: section "窗口", key "找到即停", "1" or "0".
inline constexpr std::string_view kWindowSection = "窗口";
inline constexpr std::string_view kStopOnHitKey = "找到即停";
void SaveStopOnHit(const ui::UiModel& window, const std::filesystem::path& settingsPath);
// Gives the check box the stored state; a missing or bad value keeps the preset.
void LoadStopOnHit(ui::UiModel& window, const std::filesystem::path& settingsPath);

// Why the settings file at `settingsPath` cannot be read, for the log box; empty when it can be
// or does not exist yet. A folder, a FIFO or a device, and a file over 1 MB, are never read.
std::string SettingsFileProblem(const std::filesystem::path& settingsPath);

// Gives every edit box with a non-empty stored value that value; the others keep their text.
// Returns the number of edit boxes.
int LoadEditBoxes(ui::UiModel& window, const std::filesystem::path& settingsPath);

}  // namespace jdrank
