#include <csignal>
#include <system_error>

#include "platform/process/interrupt_flag.h"
#include "platform/process/process.h"

namespace jdrank::platform {

namespace {

using Handler = void (*)(int);
Handler previousHandler = SIG_DFL;

extern "C" void OnProcessInterrupt(int) {
    RaiseInterruptFlag();
}

}  // namespace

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

InterruptWatch::InterruptWatch() {
    ClearInterruptFlag();
    previousHandler = std::signal(SIGINT, OnProcessInterrupt);
}

InterruptWatch::~InterruptWatch() {
    std::signal(SIGINT, previousHandler);
}

bool InterruptWatch::Interrupted() const {
    return InterruptFlagRaised();
}

}  // namespace jdrank::platform
