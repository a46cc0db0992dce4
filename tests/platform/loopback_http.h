// A tiny HTTP server on loopback for the desktop's leaderboard tests: it answers each request
// on a thread of its own with the answer the test gave, keeps what it was sent (request line,
// headers, body), and can hold its answer until the test lets it go, so a test sees what the
// game does while a server is slow without timing anything.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttp {
  public:
    struct Received {
        std::string head, body;  // the request line and headers; the body
    };
    LoopbackHttp() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t size = sizeof at;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        ::listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttp() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            held_ = false;
        }
        changed_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // What every request is answered with from now on.
    void answer(int status, std::string body) {
        const std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    // Answers wait until let go.
    void hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void let_go() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // The requests read so far (a request held is read before it waits).
    std::vector<Received> received() {
        const std::lock_guard lock(mutex_);
        return received_;
    }
    // Waits until `n` requests have been read.
    void wait_for(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return received_.size() >= n || stopping_; });
    }

  private:
    void serve() {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            Received r = read_request(client);
            std::unique_lock lock(mutex_);
            received_.push_back(r);
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_ || stopping_; });
            const std::string reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\n" +
                                      "Content-Type: application/json\r\nContent-Length: " +
                                      std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                                      body_;
            lock.unlock();
            (void)!::write(client, reply.data(), reply.size());
            ::close(client);
        }
    }
    static Received read_request(int client) {
        std::string data;
        char buffer[4096];
        std::size_t head_end = std::string::npos, length = 0;
        for (;;) {
            if (head_end != std::string::npos && data.size() >= head_end + 4 + length) break;
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            data.append(buffer, std::size_t(n));
            if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos) {
                std::string lower = data.substr(0, head_end);
                for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
                const std::size_t at = lower.find("content-length:");
                if (at != std::string::npos) length = std::stoul(lower.substr(at + 15));
            }
        }
        if (head_end == std::string::npos) return {data, ""};
        return {data.substr(0, head_end), data.substr(head_end + 4)};
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> received_;
    int status_ = 200;
    std::string body_ = "{}";
    bool held_ = false, stopping_ = false;
};
