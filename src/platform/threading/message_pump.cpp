#include "platform/threading/message_pump.h"

#include <utility>

namespace jdrank::platform {

namespace {
thread_local MessagePump threadPump;
}

void SetMessagePump(MessagePump pump) {
    threadPump = std::move(pump);
}

void PumpMessages() {
    if (threadPump)
        threadPump();
}

}  // namespace jdrank::platform
