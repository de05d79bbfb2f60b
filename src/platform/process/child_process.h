#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jdrank::platform {

// A child program with a pair of message pipes besides its standard streams: what we write
// arrives on its descriptor 3, what it writes to its descriptor 4 is what we read (the layout
// Chromium's --remote-debugging-pipe expects). On Windows the child inherits the two pipe
// handles and nothing else, and finds their values in a last argument the start adds,
// "--remote-debugging-io-pipes=<read>,<write>" (Chromium's form there). Its standard input
// reads nothing and its output is thrown away. The child and whatever it starts run in a
// process group of their own (on Windows a job object), so a Ctrl-C at the terminal reaches
// only us and Kill ends them all. The destructor kills and reaps the child when it is still
// running.
class ChildProcess {
  public:
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // A variable of the child's environment: NAME and its value.
    using Variable = std::pair<std::string, std::string>;

    // Starts `program` (a path) with `args`; nullptr, with `error` set, when it cannot start.
    // `environment` is set in the child's environment over ours (on Windows the child gets
    // ours unchanged: nothing there needs it yet).
    static std::unique_ptr<ChildProcess> Start(const std::string& program,
                                               const std::vector<std::string>& args,
                                               std::string& error,
                                               const std::vector<Variable>& environment = {});

    // Writes every byte to the child's input pipe; false once that pipe is broken.
    bool Write(std::string_view bytes);
    // Waits for bytes from the child's output pipe: how many were read, 0 at its end (the child
    // and its descendants have closed it), -1 on an error.
    long Read(char* buffer, std::size_t size);

    // True once the child has ended and been reaped.
    bool Exited();
    // Waits up to `timeout` for the child to end by itself; true when it has.
    bool WaitExit(std::chrono::milliseconds timeout);
    // Ends the child's process group at once and reaps the child.
    void Kill();
    // The child's process id, for tests and logs.
    long Id() const;

  private:
    ChildProcess() = default;
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

// True when this program runs with the system's highest rights (root), where a browser's own
// sandbox refuses to start.
bool RunsAsRoot();

}  // namespace jdrank::platform
