/*
 * Linux versions of the process queries: arguments pass through as given, the program folder comes
 * from the /proc/self/exe link, and the console needs no preparing.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

#include "platform/process/process.h"

namespace jdrank::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return program.parent_path();
    return std::filesystem::current_path(error);
}

void PrepareConsole() {}

bool ProcessRunning(long pid) {
    if (pid <= 0)
        return false;
    // Signal 0 sends nothing and only checks; EPERM means the process exists but belongs to
    // another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return name;
}

}  // namespace jdrank::platform
