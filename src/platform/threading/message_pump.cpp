#include "platform/threading/message_pump.h"

#include <memory>
#include <utility>

namespace jdrank::platform {

namespace {
// A plain pointer: a thread-local object with a destructor is destroyed at thread exit, which
// MinGW's thread-local storage gets wrong in threads that end while others run. The pump a
// thread still holds when it ends is not freed; only a window's thread installs one.
thread_local MessagePump* threadPump = nullptr;
}  // namespace

void SetMessagePump(MessagePump pump) {
    std::unique_ptr<MessagePump> old(threadPump);
    threadPump = pump ? new MessagePump(std::move(pump)) : nullptr;
}

void PumpMessages() {
    if (threadPump != nullptr)
        (*threadPump)();
}

}  // namespace jdrank::platform
