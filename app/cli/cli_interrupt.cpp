#include "cli_interrupt.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>

#ifdef _WIN32
#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace jdrank::cli {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> interrupts{0};
void (*previousHandler)(int) = SIG_DFL;

#ifndef _WIN32
// A pipe the handler writes a byte into, so a wait wakes at once (a self-pipe: a condition
// variable may not be notified from a signal handler). Made once, kept for the process.
struct WakePipe {
    int read = -1;
    int write = -1;
    WakePipe() {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        for (const int end : ends) {
            fcntl(end, F_SETFD, FD_CLOEXEC);
            fcntl(end, F_SETFL, O_NONBLOCK);
        }
        read = ends[0];
        write = ends[1];
    }
};

const WakePipe& Pipe() {
    static const WakePipe pipe;
    return pipe;
}

int wakeWrite = -1;  // Pipe().write, read by the handler without a static's guard
#endif

extern "C" void OnInterrupt(int) {
    if (interrupts.fetch_add(1) > 0)
        std::_Exit(kInterruptedExit);
#ifdef _WIN32
    std::signal(SIGINT, OnInterrupt);  // Windows resets the handler before calling it
#else
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeWrite, &byte, 1);
#endif
}

}  // namespace

InterruptWatch::InterruptWatch() {
#ifndef _WIN32
    wakeWrite = Pipe().write;
    // A byte left by an earlier run would wake this one's waits for nothing.
    char byte;
    while (::read(Pipe().read, &byte, 1) > 0) {
    }
#endif
    interrupts.store(0);
    previousHandler = std::signal(SIGINT, OnInterrupt);
}

InterruptWatch::~InterruptWatch() {
    std::signal(SIGINT, previousHandler == SIG_ERR ? SIG_DFL : previousHandler);
}

bool InterruptWatch::Interrupted() const {
    return interrupts.load() > 0;
}

bool InterruptWatch::WaitFor(std::chrono::milliseconds pause) const {
    const auto end = Clock::now() + pause;
    while (!Interrupted()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        const int slice = static_cast<int>(std::min<long long>(left.count(), 60'000));
#ifdef _WIN32
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(slice, 100)));
#else
        // A Ctrl-C wakes the poll through the pipe (or as EINTR); without a pipe it looks often.
        pollfd wake{.fd = Pipe().read, .events = POLLIN, .revents = 0};
        ::poll(&wake, 1, Pipe().read < 0 ? std::min(slice, 100) : slice);
#endif
    }
    return true;
}

}  // namespace jdrank::cli
