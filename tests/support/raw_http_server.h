#pragma once

#include <atomic>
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
class RawHttpServer {
  public:
    using Handler = std::function<std::string(const std::string& request)>;

    explicit RawHttpServer(Handler handler);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    std::vector<std::string> requests() const;
    std::size_t connectionCount() const;

  private:
    void AcceptLoop();
    void Serve(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> connections_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

}  // namespace jdrank::test
