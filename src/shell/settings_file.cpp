/*
 * Reads and writes the main window's edit boxes, and checks the settings file, in the data folder
 * under the program folder. Each box goes under its key in one section, with line breaks encoded
 * so that a multi-line value fits one profile line. SettingsPath creates the folder before the
 * file is used, SettingsFileProblem gives a message when the file must not be read or written, and
 * Save and Load walk the same field table.
 */
#include "shell/settings_file.h"

#include <array>
#include <system_error>

#include "platform/ini/bounded_file.h"
#include "platform/ini/ini_profile.h"
#include "platform/text/utf8_path.h"
#include "shell/main_window_layout.h"

namespace jdrank {

namespace {

using platform::PathFromUtf8;

bool IsSeparator(char c) {
    // Both '/' and the platform's own separator count, so paths written either way are handled.
    return c == '/' || c == static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    // Scanning resumes after each match, so replaced text is never searched again.
    for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    return result.append(text.substr(start));
}

}  // namespace

std::string_view SettingsKey(ui::EditField field) {
    return Describe(field).key;
}

std::filesystem::path SettingsPath(const std::filesystem::path& programFolder) {
    const auto data = programFolder / "data";
    std::string folder = platform::Utf8FromPath(data);
    // Failing to create the folder is not reported here; the path is returned either way.
    if (!DirectoryExists(folder))
        EnsureDirectory(folder);
    return data / "setsoft.ini";
}

bool DirectoryExists(std::string_view path) {
    // A single trailing separator is dropped before the existence check; an empty path counts as
    // absent.
    if (!path.empty() && IsSeparator(path.back()))
        path.remove_suffix(1);
    std::error_code error;
    return !path.empty() && std::filesystem::exists(PathFromUtf8(path), error);
}

void EnsureDirectory(std::string& path) {
    // The caller's string gets a trailing separator, then every missing parent is created; errors
    // are ignored.
    if (path.empty() || !IsSeparator(path.back()))
        path += static_cast<char>(std::filesystem::path::preferred_separator);
    std::error_code ignored;
    std::filesystem::create_directories(PathFromUtf8(path), ignored);
}

std::string EncodeLineBreaks(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CRLF is taken as one break and a lone CR or LF as one too, so "a\r\n\nb" gives a, two
        // markers, b.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result += kLineBreakMarker;
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            result += kLineBreakMarker;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string DecodeLineBreaks(std::string_view value) {
    // Every marker comes back as CRLF, so a value saved with lone LFs reads back with CRLFs.
    return ReplaceAll(value, kLineBreakMarker, "\r\n");
}

int SaveEditBoxes(const ui::UiModel& window, const std::filesystem::path& settingsPath,
                  std::string_view exclusion) {
    for (const ui::EditField field : ui::kEditFields) {
        const std::string_view key = SettingsKey(field);
        // A field is skipped when its key appears anywhere inside exclusion, as a substring.
        if (exclusion.find(key) != std::string_view::npos)
            continue;
        platform::WriteProfileString(settingsPath, kSettingsSection, key,
                                     EncodeLineBreaks(window.EditText(field)));
    }
    // The count is the table's size, skipped fields included.
    return static_cast<int>(ui::kEditFields.size());
}

std::string SettingsFileProblem(const std::filesystem::path& settingsPath) {
    const std::string path = platform::Utf8FromPath(settingsPath);
    switch (platform::CheckBoundedFile(settingsPath, platform::kMaxProfileBytes)) {
        case platform::FileProblem::None:
        // A missing file is not a problem: it only means no settings are saved yet.
        case platform::FileProblem::Missing:
            return {};
        case platform::FileProblem::NotRegular:
            return "设置文件不是普通文件，未读取也不会保存：" + path;
        case platform::FileProblem::TooLarge:
            return "设置文件大于 1 MB，未读取也不会保存：" + path;
        case platform::FileProblem::Unreadable:
            break;
    }
    // Unreadable, and any other value, ends here.
    return "设置文件无法读取：" + path;
}

int LoadEditBoxes(ui::UiModel& window, const std::filesystem::path& settingsPath) {
    for (const ui::EditField field : ui::kEditFields) {
        const auto value =
            platform::ReadProfileString(settingsPath, kSettingsSection, SettingsKey(field));
        // An empty stored value leaves the box as it is, so its preset text stays.
        if (!value.empty())
            window.SetEditText(field, DecodeLineBreaks(value));
    }
    // Like SaveEditBoxes, this returns the size of the field table.
    return static_cast<int>(ui::kEditFields.size());
}

}  // namespace jdrank
