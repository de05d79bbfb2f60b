#include "cli_interrupt.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iterator>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace jdrank::cli {

namespace {

std::atomic<int> interrupts{0};
std::atomic<bool> interrupted{false};
// The signals taken as Ctrl-C, and the handlers they had before the watch.
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
void (*previousHandlers[std::size(kStopSignals)])(int) = {SIG_DFL, SIG_DFL};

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

extern "C" void OnInterrupt(int signal) {
    if (interrupts.fetch_add(1) > 0)
        std::_Exit(kInterruptedExit);
    interrupted.store(true);
#ifdef _WIN32
    std::signal(signal, OnInterrupt);  // Windows resets the handler before calling it
#else
    (void)signal;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeWrite, &byte, 1);
#endif
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt)
    : onInterrupt_(std::move(onInterrupt)) {
#ifndef _WIN32
    wakeWrite = Pipe().write;
    // A byte left by an earlier run would wake this one's watcher for nothing.
    char byte;
    while (::read(Pipe().read, &byte, 1) > 0) {
    }
#endif
    interrupts.store(0);
    interrupted.store(false);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        previousHandlers[i] = std::signal(kStopSignals[i], OnInterrupt);
    if (onInterrupt_)
        watcher_ = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        const auto previous = previousHandlers[i];
        std::signal(kStopSignals[i], previous == SIG_ERR ? SIG_DFL : previous);
    }
    closing_.store(true);
    if (!watcher_.joinable())
        return;
#ifndef _WIN32
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(Pipe().write, &byte, 1);
#endif
    watcher_.join();
}

bool InterruptWatch::Interrupted() const {
    return interrupts.load() > 0;
}

const std::atomic<bool>& InterruptWatch::Flag() const {
    return interrupted;
}

// Sleeps until a Ctrl-C comes or the watch ends, woken through the pipe (without a pipe, and on
// Windows, where the handler runs on a thread of its own, it looks every 100 ms).
void InterruptWatch::Watch() {
    while (!closing_.load() && !Interrupted()) {
#ifdef _WIN32
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
#else
        pollfd wake{.fd = Pipe().read, .events = POLLIN, .revents = 0};
        ::poll(&wake, 1, Pipe().read < 0 ? 100 : -1);
#endif
    }
    if (!closing_.load())
        onInterrupt_();
}

}  // namespace jdrank::cli
