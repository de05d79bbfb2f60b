/*
 * Starts a child with posix_spawn, with /dev/null on its standard streams and two pipes placed at
 * descriptors 3 and 4, in a process group of its own and with default handling for some signals.
 * Afterwards it writes and reads through our pipe ends, reaps the child by polling or blocking,
 * and kills the whole group. Handles keeps the pid, our two ends and a reaped flag under a mutex,
 * so that Exited, WaitExit and Kill called from several threads reap the child only once. The
 * destructor kills, then Handles closes the pipe ends.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/process/child_process.h"

extern char** environ;

namespace jdrank::platform {

namespace {

// Pipe ends are kept above the descriptors the child gets, so that moving them into place never
// lands one on itself (which would leave it closed on exec).
constexpr int kLowestOwnDescriptor = 10;
constexpr int kChildInput = 3;
constexpr int kChildOutput = 4;
constexpr auto kReapPoll = std::chrono::milliseconds(5);

// A pipe whose two ends are closed on exec and lie above the child's descriptors.
bool MakePipe(int ends[2]) {
    // pipe2 returns the lowest free descriptors, which may be 3 or 4; only the raised copies are
    // kept and the raw ends are closed.
    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        ends[i] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, kLowestOwnDescriptor);
        ::close(raw[i]);
    }
    return ends[0] >= 0 && ends[1] >= 0;
}

void CloseIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the program.
void IgnoreBrokenPipes() {
    // SIGPIPE is ignored process-wide and only once, even when several Starts run at the same
    // time.
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// Our environment with `set` put over it, as NAME=value texts.
std::vector<std::string> ChildEnvironment(const std::vector<ChildProcess::Variable>& set) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // A text without "=" yields npos here, so the whole text is taken as the name.
        const std::string_view name = text.substr(0, text.find('='));
        // With set = {"LANG", "C"}, our LANG=… is dropped here and LANG=C is appended below.
        const bool replaced = std::any_of(
            set.begin(), set.end(), [&](const auto& variable) { return variable.first == name; });
        if (!replaced)
            variables.emplace_back(text);
    }
    for (const auto& [name, value] : set)
        variables.push_back(name + "=" + value);
    return variables;
}

}  // namespace

struct ChildProcess::Handles {
    pid_t pid = -1;
    int toChild = -1;    // our end of the child's descriptor 3
    int fromChild = -1;  // our end of the child's descriptor 4
    std::mutex mutex;    // guards reaped
    bool reaped = false;

    ~Handles() {
        CloseIfOpen(toChild);
        CloseIfOpen(fromChild);
    }
};

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& args,
                                                  std::string& error,
                                                  const std::vector<Variable>& environment) {
    IgnoreBrokenPipes();
    int input[2] = {-1, -1};   // we write [1], the child reads [0] as 3
    int output[2] = {-1, -1};  // the child writes [1] as 4, we read [0]
    if (!MakePipe(input) || !MakePipe(output)) {
        error = std::strerror(errno);
        for (int fd : {input[0], input[1], output[0], output[1]})
            CloseIfOpen(fd);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads nothing on standard input and its output and errors are discarded.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // dup2 clears close-on-exec on the copy, so only 3 and 4 survive the exec, while the originals
    // at 10 and above close.
    posix_spawn_file_actions_adddup2(&actions, input[0], kChildInput);
    posix_spawn_file_actions_adddup2(&actions, output[1], kChildOutput);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // An empty mask keeps our blocked signals from passing to the child; SIGPIPE, SIGINT and
    // SIGTERM are reset to default so our ignored SIGPIPE does not carry over.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 puts the child in a new group whose id is its pid, which is what kill(-pid) in Kill
    // relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    // posix_spawn does not search PATH, so `program` must be a path; it also serves as argv[0].
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> variables = ChildEnvironment(environment);
    std::vector<char*> envp;
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int status =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Our copies of the child's ends are closed so that Read sees end-of-file once the child and
    // its descendants close theirs.
    CloseIfOpen(input[0]);
    CloseIfOpen(output[1]);
    if (status != 0) {
        // posix_spawn returns the error number rather than setting errno.
        error = std::strerror(status);
        CloseIfOpen(input[1]);
        CloseIfOpen(output[0]);
        return nullptr;
    }
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->handles_ = std::make_unique<Handles>();
    child->handles_->pid = pid;
    child->handles_->toChild = input[1];
    child->handles_->fromChild = output[0];
    return child;
}

ChildProcess::~ChildProcess() {
    if (handles_)
        Kill();
}

bool ChildProcess::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // Because SIGPIPE is ignored, a pipe whose reader has gone fails with EPIPE here and
        // yields false.
        const ssize_t written = ::write(handles_->toChild, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

long ChildProcess::Read(char* buffer, std::size_t size) {
    for (;;) {
        // An interrupted read is retried; 0 means end-of-file and -1 leaves the cause in errno.
        const ssize_t got = ::read(handles_->fromChild, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        return static_cast<long>(got);
    }
}

bool ChildProcess::Exited() {
    std::lock_guard lock(handles_->mutex);
    if (handles_->reaped)
        return true;
    int status = 0;
    // WNOHANG returns 0 while the child still runs; ECHILD means it was already reaped elsewhere,
    // which also counts as reaped.
    const pid_t done = ::waitpid(handles_->pid, &status, WNOHANG);
    if (done == handles_->pid || (done < 0 && errno == ECHILD))
        handles_->reaped = true;
    return handles_->reaped;
}

bool ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Polls every 5 ms; a timeout of 0 makes one check and then returns false unless the child has
    // already ended.
    while (!Exited()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(kReapPoll);
    }
    return true;
}

void ChildProcess::Kill() {
    // The whole group: the child and the processes it started, even once the child has gone.
    ::kill(-handles_->pid, SIGKILL);
    std::lock_guard lock(handles_->mutex);
    if (handles_->reaped)
        return;
    int status = 0;
    // SIGKILL cannot be caught, so this blocking wait returns soon; it is retried only on EINTR,
    // and any other failure still marks the child as reaped.
    while (::waitpid(handles_->pid, &status, 0) < 0 && errno == EINTR) {
    }
    handles_->reaped = true;
}

bool RunsAsRoot() {
    return ::geteuid() == 0;
}

// The stored pid stays readable after the child has been reaped.
long ChildProcess::Id() const {
    return static_cast<long>(handles_->pid);
}

}  // namespace jdrank::platform
