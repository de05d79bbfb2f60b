#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace jdrank::platform {

// One entry of a completion port: a byte count, a key and an address-sized field.
struct Packet {
    std::int32_t byteCount = 0;
    std::intptr_t key = 0;
    std::uintptr_t address = 0;
};

// An unbounded first-in first-out queue of packets shared by any number of producers and
// consumers. Closing it wakes every waiting consumer; a closed port takes and accepts nothing.
class CompletionPort {
  public:
    CompletionPort() = default;
    CompletionPort(const CompletionPort&) = delete;
    CompletionPort& operator=(const CompletionPort&) = delete;

    // Appends a packet; false when the port is closed or out of memory.
    bool Post(const Packet& packet);
    // Takes the oldest packet, waiting up to `timeoutMs` (no limit when omitted); false on
    // time-out or when the port is closed.
    bool Take(Packet& packet, std::optional<int> timeoutMs = {});
    // Drops the queued packets and ends every wait.
    void Close();

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Packet> packets_;
    bool closed_ = false;
};

}  // namespace jdrank::platform
