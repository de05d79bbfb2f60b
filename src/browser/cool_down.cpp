/*
 * Keeps profile rests in a small text file and turns block reasons into rest lengths. Every method
 * reads the whole file, changes the entry list in memory and writes it back whole, so separate
 * processes see each other's changes. Profiles are compared by an absolute, normalized key.
 * Damaged lines are dropped on read and vanish at the next write.
 */
#include "browser/cool_down.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/ini/replace_file.h"
#include "platform/text/utf8_path.h"

namespace jdrank::browser {

namespace {

struct Entry {
    long long untilMs = 0;
    std::string profile;  // UTF-8
};

long long UnixMs(SystemTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

SystemTime FromUnixMs(long long ms) {
    return SystemTime(
        std::chrono::duration_cast<SystemTime::duration>(std::chrono::milliseconds(ms)));
}

// The profile as the file names it: its absolute form, so that "p" and "./p" are one profile.
std::string Key(const std::filesystem::path& profile) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(profile, error);
    // When absolute fails, the path is normalized as given; "/a/p/" stays "/a/p/" with an empty
    // file name, so the step below turns it into "/a/p".
    std::filesystem::path normal = (error ? profile : absolute).lexically_normal();
    if (normal.filename().empty())
        normal = normal.parent_path();  // "p/" is "p"
    return platform::Utf8FromPath(normal);
}

// The file's lines that read well; a damaged line is dropped.
std::vector<Entry> ReadEntries(const std::filesystem::path& file) {
    std::vector<Entry> entries;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto tab = line.find('\t');
        // Needs a nonempty number before the first tab and a nonempty profile after it.
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
            continue;
        Entry entry{.profile = line.substr(tab + 1)};
        std::istringstream number(line.substr(0, tab));
        // eof() rejects a number followed by other text, so "12x\tp" is dropped while "12\tp" is
        // kept.
        if (number >> entry.untilMs && number.eof())
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool WriteEntries(const std::filesystem::path& file, const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries)
        text += std::to_string(entry.untilMs) + '\t' + entry.profile + '\n';
    std::error_code error;
    // Its error is ignored here; whether the write then works is told only by ReplaceFileContents'
    // result.
    std::filesystem::create_directories(file.parent_path(), error);
    return platform::ReplaceFileContents(file, text);
}

std::tm LocalTime(SystemTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return local;
}

}  // namespace

std::optional<std::chrono::minutes> CoolDownFor(const std::string& reason, bool softBlock) {
    // "rate-limited" covers both the soft block and a 403 list answer; only the soft block gets
    // the shorter rest, and any other reason gets none.
    if (reason == "verify" || reason == "list-refused")
        return kCoolDownAfterCheck;
    if (reason == "rate-limited")
        return softBlock ? kCoolDownAfterSoftBlock : kCoolDownAfterCheck;
    return std::nullopt;
}

std::optional<SystemTime> CoolDowns::Until(const std::filesystem::path& profile,
                                           SystemTime now) const {
    const std::string key = Key(profile);
    for (const Entry& entry : ReadEntries(file_)) {
        // Strictly later than now: a rest ending exactly at now no longer counts.
        if (entry.profile == key && entry.untilMs > UnixMs(now))
            return FromUnixMs(entry.untilMs);
    }
    return std::nullopt;
}

bool CoolDowns::Start(const std::filesystem::path& profile, SystemTime until) {
    const std::string key = Key(profile);
    std::vector<Entry> entries = ReadEntries(file_);
    const long long now = UnixMs(std::chrono::system_clock::now());
    // Expired entries are pruned on each start, so the file keeps only profiles still resting.
    std::erase_if(entries, [&](const Entry& entry) { return entry.untilMs <= now; });
    for (Entry& entry : entries) {
        if (entry.profile == key) {
            // A later end already kept wins, so a short rest never shortens a long one.
            entry.untilMs = std::max(entry.untilMs, UnixMs(until));
            return WriteEntries(file_, entries);
        }
    }
    entries.push_back({UnixMs(until), key});
    return WriteEntries(file_, entries);
}

bool CoolDowns::End(const std::filesystem::path& profile) {
    std::vector<Entry> entries = ReadEntries(file_);
    const std::string key = Key(profile);
    // Nothing to remove leaves the file unwritten and counts as success.
    if (std::erase_if(entries, [&](const Entry& entry) { return entry.profile == key; }) == 0)
        return true;
    return WriteEntries(file_, entries);
}

std::filesystem::path CoolDownFileIn(const std::filesystem::path& programFolder) {
    return programFolder / "data" / "browser-cool-down.txt";
}

std::string CoolDownText(SystemTime until, SystemTime now) {
    // Rounded up to the minute, so that the time said is never before the end.
    const std::tm end = LocalTime(std::chrono::ceil<std::chrono::minutes>(until));
    const std::tm today = LocalTime(now);
    char text[32];
    // The same local calendar day leaves the date out, so a rest ending later today shows only
    // hours and minutes.
    const bool sameDay = end.tm_year == today.tm_year && end.tm_yday == today.tm_yday;
    // 32 bytes hold the longest form, sixteen characters plus the terminator.
    const std::size_t length =
        std::strftime(text, sizeof text, sameDay ? "%H:%M" : "%Y-%m-%d %H:%M", &end);
    return "浏览器配置冷却中，" + std::string(text, length) + " 之后再试";
}

}  // namespace jdrank::browser
