#include "platform/ini/ini_profile.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/charset/charset.h"
#include "platform/ini/replace_file.h"
#include "platform/text/ascii_text.h"

namespace jdrank::platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

using ascii::Trim;  // spaces and tabs
constexpr auto SameName = ascii::EqualsNoCase;

// The file's lines as raw bytes, each with its own line end (the last one may have none).
struct RawFile {
    bool readable = true;
    std::vector<std::string> lines;
};

RawFile ReadLines(const std::filesystem::path& file) {
    RawFile result;
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return result;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.readable = false;
        return result;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto end = bytes.find('\n', start);
        const auto next = end == std::string::npos ? bytes.size() : end + 1;
        result.lines.push_back(bytes.substr(start, next - start));
        start = next;
    }
    return result;
}

// One line decoded to UTF-8, without its line end.
std::string LineText(const std::string& raw) {
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return Gb18030ToUtf8(line);
}

// The section name of a "[name]" line.
std::optional<std::string> SectionName(std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const auto close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(Trim(text.substr(1, close - 1)));
}

struct Entry {
    std::string key;
    std::string value;
};

std::optional<Entry> EntryOf(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || Trim(text).starts_with(';'))
        return std::nullopt;
    return Entry{std::string(Trim(text.substr(0, equals))),
                 std::string(Trim(text.substr(equals + 1)))};
}

// Where a section and its key stand among the lines.
struct Location {
    std::optional<std::size_t> section;  // the "[section]" line
    std::optional<std::size_t> entry;    // the key's line
    std::size_t lastContent = 0;         // last non-blank line of the section
};

Location Find(const std::vector<std::string>& lines, std::string_view section,
              std::string_view key) {
    Location where;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto text = LineText(lines[i]);
        if (const auto name = SectionName(text)) {
            if (where.section)
                break;
            inside = SameName(*name, section);
            if (inside)
                where.section = where.lastContent = i;
            continue;
        }
        if (!inside)
            continue;
        if (!Trim(text).empty())
            where.lastContent = i;
        if (const auto entry = EntryOf(text); entry && !where.entry && SameName(entry->key, key))
            where.entry = i;
    }
    return where;
}

bool BreaksLines(std::string_view text) {
    return text.find_first_of(kLineEnd) != std::string_view::npos;
}

}  // namespace

std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key) {
    const auto raw = ReadLines(file);
    const auto where = Find(raw.lines, section, key);
    if (!where.entry)
        return {};
    return EntryOf(LineText(raw.lines[*where.entry]))->value;
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value) {
    if (Trim(section).empty() || Trim(key).empty() || BreaksLines(section) || BreaksLines(key) ||
        BreaksLines(value) || key.find('=') != std::string_view::npos ||
        section.find(']') != std::string_view::npos)
        return false;
    auto raw = ReadLines(file);
    if (!raw.readable)
        return false;
    auto& lines = raw.lines;
    const auto entryLine =
        Utf8ToGb18030(std::string(key) + "=" + std::string(value)) + std::string(kLineEnd);
    const auto where = Find(lines, section, key);
    if (where.entry) {
        lines[*where.entry] = entryLine;
    } else {
        const auto at = where.section ? where.lastContent + 1 : lines.size();
        if (at == lines.size() && !lines.empty() && !lines.back().ends_with('\n'))
            lines.back() += kLineEnd;
        if (!where.section)
            lines.push_back(Utf8ToGb18030("[" + std::string(section) + "]") +
                            std::string(kLineEnd));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(where.section ? at : lines.size()),
                     entryLine);
    }
    std::string bytes;
    for (const auto& line : lines)
        bytes += line;
    return ReplaceFileContents(file, bytes);
}

}  // namespace jdrank::platform
