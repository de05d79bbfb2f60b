#include "platform/process/child_process.h"

namespace jdrank::platform {

// Child processes with message pipes are not built for Windows yet (CreateProcess with two
// inherited pipe handles, which Chromium takes as --remote-debugging-io-pipes): nothing starts,
// so a browser search fails as browser-start and plain HTTP stays available.
struct ChildProcess::Handles {};

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string&,
                                                  const std::vector<std::string>&,
                                                  std::string& error) {
    error = "starting a browser is not supported on Windows yet";
    return nullptr;
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::Write(std::string_view) {
    return false;
}

long ChildProcess::Read(char*, std::size_t) {
    return 0;
}

bool ChildProcess::Exited() {
    return true;
}

bool ChildProcess::WaitExit(std::chrono::milliseconds) {
    return true;
}

void ChildProcess::Kill() {}

long ChildProcess::Id() const {
    return -1;
}

bool RunsAsRoot() {
    return false;
}

}  // namespace jdrank::platform
