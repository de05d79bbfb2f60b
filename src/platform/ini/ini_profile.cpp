#include "platform/ini/ini_profile.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/charset/charset.h"
#include "platform/ini/bounded_file.h"
#include "platform/ini/replace_file.h"
#include "platform/text/ascii_text.h"

namespace jdrank::platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

using ascii::Trim;  // spaces and tabs
constexpr auto SameName = ascii::EqualsNoCase;

// The file's bytes and the same decoded to UTF-8, each cut into lines: `lines` with their line
// ends (the last one may have none), `texts` without. Both are views into the two buffers, so
// reading a large file allocates little; not copyable for the same reason.
struct ProfileFile {
    ProfileFile() = default;
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    bool readable = true;
    std::string bytes;
    std::string decoded;
    std::vector<std::string_view> lines;
    std::vector<std::string_view> texts;

    std::size_t Offset(std::size_t line) const {
        return line < lines.size() ? static_cast<std::size_t>(lines[line].data() - bytes.data())
                                   : bytes.size();
    }
};

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto end = bytes.find('\n', start);
        const auto next = end == std::string_view::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// Decodes the whole file in one conversion: a line feed is never part of a GB18030 character and
// an undecodable byte becomes U+FFFD, so the decoded text has the same lines. Should the counts
// still differ, each line is decoded on its own.
void Decode(ProfileFile& profile) {
    profile.decoded = Gb18030ToUtf8(profile.bytes);
    profile.texts = SplitLines(profile.decoded);
    if (profile.texts.size() != profile.lines.size()) {
        std::vector<std::size_t> ends;
        profile.decoded.clear();
        for (const auto line : profile.lines) {
            profile.decoded += Gb18030ToUtf8(WithoutLineEnd(line));
            ends.push_back(profile.decoded.size());
        }
        profile.texts.clear();
        std::size_t start = 0;
        for (const auto end : ends) {
            profile.texts.push_back(std::string_view(profile.decoded).substr(start, end - start));
            start = end;
        }
    }
    for (auto& text : profile.texts)
        text = WithoutLineEnd(text);
}

void ReadProfileFile(const std::filesystem::path& file, ProfileFile& profile) {
    auto read = ReadBoundedFile(file, kMaxProfileBytes);
    if (read.problem == FileProblem::Missing)
        return;
    if (read.problem != FileProblem::None) {
        profile.readable = false;
        return;
    }
    profile.bytes = std::move(read.bytes);
    profile.lines = SplitLines(profile.bytes);
    Decode(profile);
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const auto close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(text.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> EntryOf(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || Trim(text).starts_with(';'))
        return std::nullopt;
    return Entry{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// Where a section and its key stand among the lines.
struct Location {
    std::optional<std::size_t> section;  // the "[section]" line
    std::optional<std::size_t> entry;    // the key's line
    std::size_t lastContent = 0;         // last non-blank line of the section
};

Location Find(const std::vector<std::string_view>& texts, std::string_view section,
              std::string_view key) {
    Location where;
    bool inside = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view text = texts[i];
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

// A name that reads back as itself: not empty, no blanks around it, no line end.
bool KeepsItsForm(std::string_view name) {
    return !name.empty() && Trim(name) == name && !BreaksLines(name);
}

// A key a line can hold: one that reads back as itself, without "=", and not starting like a
// comment or a section line.
bool IsStorableKey(std::string_view key) {
    return KeepsItsForm(key) && key.find('=') == std::string_view::npos && key.front() != ';' &&
           key.front() != '[';
}

bool IsStorableSection(std::string_view section) {
    return KeepsItsForm(section) && section.find(']') == std::string_view::npos;
}

}  // namespace

std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key) {
    ProfileFile profile;
    ReadProfileFile(file, profile);
    const auto where = Find(profile.texts, section, key);
    if (!where.entry)
        return {};
    return std::string(EntryOf(profile.texts[*where.entry])->value);
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value) {
    if (!IsStorableSection(section) || !IsStorableKey(key) || BreaksLines(value))
        return false;
    // One read-change-replace at a time in this process, so that two threads writing different
    // entries (the window's settings, the alert record of a search's thread) lose neither.
    static std::mutex writing;
    std::lock_guard lock(writing);
    ProfileFile profile;
    ReadProfileFile(file, profile);
    if (!profile.readable)
        return false;
    const std::string_view bytes = profile.bytes;
    const auto entryLine =
        Utf8ToGb18030(std::string(key) + "=" + std::string(value)) + std::string(kLineEnd);
    const auto where = Find(profile.texts, section, key);
    std::string updated;
    if (where.entry) {
        // The entry's line replaced.
        updated.append(bytes.substr(0, profile.Offset(*where.entry)))
            .append(entryLine)
            .append(bytes.substr(profile.Offset(*where.entry + 1)));
    } else if (where.section) {
        // A new line after the section's last non-blank line.
        const auto at = profile.Offset(where.lastContent + 1);
        updated.append(bytes.substr(0, at));
        if (at == bytes.size() && !bytes.ends_with('\n'))
            updated.append(kLineEnd);
        updated.append(entryLine).append(bytes.substr(at));
    } else {
        // A new section at the end.
        updated.append(bytes);
        if (!bytes.empty() && !bytes.ends_with('\n'))
            updated.append(kLineEnd);
        updated.append(Utf8ToGb18030("[" + std::string(section) + "]")).append(kLineEnd);
        updated.append(entryLine);
    }
    return ReplaceFileContents(file, updated);
}

}  // namespace jdrank::platform
