#include "support/raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace jdrank::test {

namespace {

constexpr int kPollMillis = 20;

// Waits until `fd` is readable or the server stops; false when stopping.
bool WaitReadable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kPollMillis) > 0)
            return true;
    }
    return false;
}

std::size_t ContentLength(const std::string& head) {
    std::string lower = head;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto pos = lower.find("\r\ncontent-length:");
    return pos == std::string::npos ? 0 : std::strtoul(head.c_str() + pos + 17, nullptr, 10);
}

}  // namespace

RawHttpServer::RawHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

RawHttpServer::~RawHttpServer() {
    stopping_ = true;
    acceptThread_.join();
    for (auto& thread : threads_)
        thread.join();
    for (const int connection : connections_)
        close(connection);
    close(listener_);
}

std::string RawHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> RawHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t RawHttpServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

void RawHttpServer::AcceptLoop() {
    while (WaitReadable(listener_, stopping_)) {
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0)
            continue;
        std::lock_guard lock(mutex_);
        connections_.push_back(connection);
        threads_.emplace_back([this, connection] { Serve(connection); });
    }
}

void RawHttpServer::Serve(int connection) {
    std::string pending;
    char buffer[4096];
    while (WaitReadable(connection, stopping_)) {
        const auto n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (;;) {
            const auto headEnd = pending.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                break;
            const auto total = headEnd + 4 + ContentLength(pending.substr(0, headEnd + 2));
            if (pending.size() < total)
                break;
            const auto request = pending.substr(0, total);
            pending.erase(0, total);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            const auto response = handler_(request);
            send(connection, response.data(), response.size(), MSG_NOSIGNAL);
        }
    }
}

}  // namespace jdrank::test
