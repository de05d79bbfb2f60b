#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jdrank::test {

// A bare HTTP/1.1 server on 127.0.0.1 with a free port, for checking the exact bytes a
// client sends. Each request (head and Content-Length body) is recorded as received and
// answered with the raw bytes the handler returns; the connection then stays open for the
// next request until the client closes it or the server stops. A handler that answers with a
// head alone and no body leaves the client waiting: a stalled server.
//
// A streaming handler writes its answer piece by piece through a Reply instead: a trickle, a
// pause, a body of any size that is never held in memory, or a reset in the middle.
class RawHttpServer {
  public:
    class Reply {
      public:
        // Writes all of `bytes`; false once the client has gone or the server is stopping.
        bool Send(std::string_view bytes);
        // Waits, returning early when the server is stopping.
        void Pause(std::chrono::milliseconds time);
        // Ends the connection with a TCP reset (RST) instead of an orderly close.
        void Reset();

      private:
        friend class RawHttpServer;
        Reply(int connection, const std::atomic<bool>& stopping)
            : connection_(connection), stopping_(stopping) {}
        int connection_;
        const std::atomic<bool>& stopping_;
        bool reset_ = false;
    };

    using Handler = std::function<std::string(const std::string& request)>;
    using StreamHandler = std::function<void(const std::string& request, Reply& reply)>;
    enum class Loopback { Ipv4, Ipv6 };

    explicit RawHttpServer(Handler handler, Loopback loopback = Loopback::Ipv4);
    explicit RawHttpServer(StreamHandler handler, Loopback loopback = Loopback::Ipv4);
    // Whether this machine has an IPv6 loopback address to listen on.
    static bool HasIpv6Loopback();
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    std::vector<std::string> requests() const;
    std::size_t connectionCount() const;  // connections accepted so far

  private:
    void Listen(Loopback loopback);
    void AcceptLoop();
    void Serve(int connection);
    void Forget(int connection);

    StreamHandler handler_;
    Loopback loopback_ = Loopback::Ipv4;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> connections_;  // open ones
    std::size_t accepted_ = 0;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

}  // namespace jdrank::test
