#pragma once

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jdrank::test {

// The token in the receiver's address that no message may show.
inline constexpr const char* kSecret = "tok3n-s3cret";

// A receiver on a free loopback port answering with the statuses given, one per request, then
// 200; it keeps the bodies and the addresses it was asked.
class Receiver {
  public:
    explicit Receiver(std::vector<int> statuses) : statuses_(std::move(statuses)) {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(request.body);
            targets_.push_back(request.target);
            contentTypes_.push_back(request.get_header_value("Content-Type"));
            const std::size_t i = bodies_.size() - 1;
            response.status = i < statuses_.size() ? statuses_[i] : 200;
            response.set_content("{}", "application/json");
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Receiver() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/robot/send?access_token=" + kSecret;
    }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> Targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    std::vector<std::string> ContentTypes() {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }

  private:
    httplib::Server server_;
    std::vector<int> statuses_;
    std::mutex mutex_;
    std::vector<std::string> bodies_, targets_, contentTypes_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace jdrank::test
