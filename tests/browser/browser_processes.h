#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace jdrank::test {

// One process as /proc tells it.
struct ProcessInfo {
    long pid = 0;
    long parent = 0;
    char state = '?';
    std::string name;
};

inline std::set<long> AllPids() {
    std::set<long> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            pids.insert(std::stol(name));
    }
    return pids;
}

inline bool ReadProcess(long pid, ProcessInfo& info) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return false;
    info.pid = pid;
    info.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    rest >> info.state >> info.parent;
    return true;
}

// Live (not zombie) processes of a browser: Chromium and its crash handler.
inline std::set<long> LiveBrowserProcesses() {
    std::set<long> live;
    for (const long pid : AllPids()) {
        ProcessInfo info;
        if (ReadProcess(pid, info) && info.state != 'Z' &&
            (info.name.starts_with("chrom") || info.name.starts_with("chrome_crashpad")))
            live.insert(pid);
    }
    return live;
}

// Live children of this test program.
inline std::set<long> LiveChildren() {
    std::set<long> children;
    for (const long pid : AllPids()) {
        ProcessInfo info;
        if (ReadProcess(pid, info) && info.parent == ::getpid() && info.state != 'Z')
            children.insert(pid);
    }
    return children;
}

// The browser processes alive now that were not alive in `before`, once those that are ending
// have had a few seconds to end (the crash handler leaves shortly after the browser).
inline std::set<long> BrowserProcessesLeft(const std::set<long>& before) {
    std::set<long> left;
    for (int wait = 0; wait < 100; ++wait) {
        left.clear();
        for (const long pid : LiveBrowserProcesses()) {
            if (!before.contains(pid))
                left.insert(pid);
        }
        if (left.empty() && LiveChildren().empty())
            return left;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (const long pid : LiveChildren())
        left.insert(pid);
    return left;
}

// Live processes whose command line holds every one of `parts`.
inline std::set<long> ProcessesWith(const std::vector<std::string>& parts) {
    std::set<long> found;
    for (const long pid : AllPids()) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        bool all = !line.empty();
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        ProcessInfo info;
        if (all && ReadProcess(pid, info) && info.state != 'Z')
            found.insert(pid);
    }
    return found;
}

}  // namespace jdrank::test
