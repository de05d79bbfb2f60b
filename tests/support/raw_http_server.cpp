/*
 * Implements RawHttpServer with one accept thread plus one thread per connection. Both loops poll
 * with a 20 ms timeout, so each notices stopping_ soon after the destructor sets it. Serve cuts
 * the received bytes into requests by head end and Content-Length, records each under the mutex,
 * and hands it to the handler with a Reply bound to that connection. A Reply that was reset ends
 * its connection. Small platform shims let the same code run on Winsock and POSIX sockets.
 */
#include "support/raw_http_server.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace jdrank::test {

namespace {

// This timeout bounds how long a thread takes to notice a stop, and it is the longest single sleep
// in Pause.
constexpr int kPollMillis = 20;

#ifdef _WIN32
// Winsock: sockets are handles (they fit the int this server keeps) and need a start-up.
const bool winsockStarted = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}();

int poll(pollfd* fds, unsigned long count, int timeout) {
    return WSAPoll(fds, count, timeout);
}
void close(int socket) {
    closesocket(static_cast<SOCKET>(socket));
}
bool WouldBlock() {
    const int error = WSAGetLastError();
    return error == WSAEWOULDBLOCK || error == WSAEINTR;
}
int SendSome(int socket, std::string_view bytes) {
    // Winsock send takes an int length, so each call sends at most 64 KiB and Send loops for the
    // rest.
    return send(static_cast<SOCKET>(socket), bytes.data(),
                static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 16)), 0);
}
#else
bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}
ssize_t SendSome(int socket, std::string_view bytes) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. MSG_DONTWAIT makes
    // a full buffer return EAGAIN instead of blocking past a stop.
    return send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}
#endif

// Waits until `fd` is readable or the server stops; false when stopping.
bool WaitReadable(int fd, const std::atomic<bool>& stopping) {
    // Returns false only on stop. An error or hang-up also makes poll report the fd ready, and the
    // following recv or accept then shows it.
    while (!stopping) {
        pollfd p{static_cast<decltype(pollfd::fd)>(fd), POLLIN, 0};
        if (poll(&p, 1, kPollMillis) > 0)
            return true;
    }
    return false;
}

std::size_t ContentLength(const std::string& head) {
    std::string lower = head;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The search runs on a lowercased copy, so the header matches in any case. 17 is the length of
    // "\r\ncontent-length:", and strtoul skips the spaces after the colon, so "Content-Length: 5"
    // gives 5. A missing header means no body; chunked bodies are not parsed.
    const auto pos = lower.find("\r\ncontent-length:");
    return pos == std::string::npos ? 0 : std::strtoul(head.c_str() + pos + 17, nullptr, 10);
}

}  // namespace

bool RawHttpServer::Reply::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // Stop and reset are checked before every write. A poll timeout loops back to that check,
        // and n of 0 or a hard error means the client is gone.
        if (stopping_ || reset_)
            return false;
        pollfd p{static_cast<decltype(pollfd::fd)>(connection_), POLLOUT, 0};
        if (poll(&p, 1, kPollMillis) <= 0)
            continue;
        const auto n = SendSome(connection_, bytes);
        if (n < 0 && WouldBlock())
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void RawHttpServer::Reply::Pause(std::chrono::milliseconds time) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + time;
    // Sleeps in slices of at most 20 ms and checks stopping_ between them.
    for (auto now = Clock::now(); !stopping_ && now < end; now = Clock::now()) {
        std::this_thread::sleep_for(
            std::min<Clock::duration>(std::chrono::milliseconds(kPollMillis), end - now));
    }
}

void RawHttpServer::Reply::Reset() {
    // A zero linger time makes close send RST. This call only sets the option and the flag; Serve
    // closes the socket through Forget once the handler returns, and Send refuses to write after
    // this point.
    const linger abort{1, 0};  // closing now sends RST
    setsockopt(connection_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
               sizeof abort);
    reset_ = true;
}

RawHttpServer::RawHttpServer(Handler handler, Loopback loopback)
    : RawHttpServer(
          StreamHandler([handler = std::move(handler)](const std::string& request, Reply& reply) {
              reply.Send(handler(request));
          }),
          loopback) {}

RawHttpServer::RawHttpServer(StreamHandler handler, Loopback loopback)
    : handler_(std::move(handler)), loopback_(loopback) {
    // Listen throws before the thread is started, so a failed constructor leaves no thread
    // running.
    Listen(loopback);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void RawHttpServer::Listen(Loopback loopback) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (loopback == Loopback::Ipv6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        length = sizeof v6;
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof v4;
    }
    // The zeroed address has port 0, so the kernel picks the port and getsockname reports it back.
    listener_ = static_cast<int>(socket(address.ss_family, SOCK_STREAM, 0));
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (listener_ < 0 || bind(listener_, raw, length) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, raw, &length) != 0) {
        if (listener_ >= 0)
            close(listener_);
        throw std::runtime_error("cannot listen on the loopback address");
    }
    port_ = ntohs(loopback == Loopback::Ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(address).sin_port);
}

bool RawHttpServer::HasIpv6Loopback() {
    const int probe = static_cast<int>(socket(AF_INET6, SOCK_STREAM, 0));
    if (probe < 0)
        return false;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return bound;
}

RawHttpServer::~RawHttpServer() {
    // stopping_ is set first, so every loop ends within one poll period. The accept thread is
    // joined first so threads_ stops growing, and each join waits for its handler to return.
    // Connections still open are closed last.
    stopping_ = true;
    acceptThread_.join();
    for (auto& thread : threads_)
        thread.join();
    for (const int connection : connections_)
        close(connection);
    close(listener_);
}

std::string RawHttpServer::url(const std::string& path) const {
    const std::string host = loopback_ == Loopback::Ipv6 ? "[::1]" : "127.0.0.1";
    return "http://" + host + ":" + std::to_string(port_) + path;
}

std::vector<std::string> RawHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t RawHttpServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

void RawHttpServer::Forget(int connection) {
    std::lock_guard lock(mutex_);
    // The socket leaves the list under the lock before it is closed, so the destructor never
    // closes it again.
    std::erase(connections_, connection);
    close(connection);
}

void RawHttpServer::AcceptLoop() {
    while (WaitReadable(listener_, stopping_)) {
        // A failed accept is skipped. The list, the count and the thread are all added under one
        // lock.
        const int connection = static_cast<int>(accept(listener_, nullptr, nullptr));
        if (connection < 0)
            continue;
        std::lock_guard lock(mutex_);
        connections_.push_back(connection);
        ++accepted_;
        threads_.emplace_back([this, connection] { Serve(connection); });
    }
}

void RawHttpServer::Serve(int connection) {
    std::string pending;
    char buffer[4096];
    // pending keeps partial data across reads, and the inner loop drains every complete request,
    // pipelined ones included. When the client closes, recv returns 0 and the thread exits; the
    // socket stays in connections_ until the destructor closes it.
    while (WaitReadable(connection, stopping_)) {
        const auto n = recv(connection, buffer, static_cast<int>(sizeof buffer), 0);
        if (n <= 0)
            return;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (;;) {
            const auto headEnd = pending.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                break;
            // For example, a head ending at offset 40 with Content-Length 5 gives total 49. With
            // fewer bytes buffered, the loop waits for the next recv.
            const auto total = headEnd + 4 + ContentLength(pending.substr(0, headEnd + 2));
            if (pending.size() < total)
                break;
            const auto request = pending.substr(0, total);
            pending.erase(0, total);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            // The request is already recorded, so a test sees it even when the answer stalls. The
            // handler runs on this connection's thread, so a pipelined next request waits for it.
            Reply reply(connection, stopping_);
            handler_(request, reply);
            if (reply.reset_) {
                Forget(connection);
                return;
            }
        }
    }
}

}  // namespace jdrank::test
