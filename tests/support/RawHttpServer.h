#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace tide_test {

// A server on 127.0.0.1 at a free port that answers every connection with raw bytes it is
// given, as slowly or as hugely as told: the head as written, then `fillerBytes` bytes of
// filler in pieces of `pieceBytes`, `pauseMs` apart. It stops writing when the client goes or
// the server stops, and counts what it sent. For answers no well-behaved server gives.
class RawHttpServer {
 public:
  struct Answer {
    std::string head;  // written first, as is
    unsigned long long fillerBytes = 0;
    std::size_t pieceBytes = 65536;
    int pauseMs = 0;
    bool holdOpen = false;  // keep the connection open after the last byte
  };

  explicit RawHttpServer(Answer answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawHttpServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
  unsigned long long bytesSent() const { return sent_.load(); }
  int connections() const { return connections_.load(); }

 private:
  bool wait(int fd, short events) {
    while (!stop_) {
      pollfd p{fd, events, 0};
      if (::poll(&p, 1, 10) > 0) return true;
    }
    return false;
  }
  bool sendAll(int c, const char* data, std::size_t size) {
    while (size > 0) {
      if (!wait(c, POLLOUT)) return false;
      ssize_t n = ::send(c, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (n > 0) {
        sent_ += static_cast<unsigned long long>(n);
        data += n;
        size -= static_cast<std::size_t>(n);
      }
    }
    return true;
  }
  void answer(int c) {
    // The request: read until its head ends (or the client goes).
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!wait(c, POLLIN)) return;
      ssize_t n = ::recv(c, buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) return;
      request.append(buf, static_cast<std::size_t>(n));
    }
    std::size_t pieceSize = answer_.pieceBytes;
    for (std::size_t i = 0; i < answer_.head.size(); i += pieceSize) {
      if (!sendAll(c, answer_.head.data() + i, std::min(pieceSize, answer_.head.size() - i)))
        return;
      pause();
    }
    std::string piece(pieceSize, 'x');
    for (unsigned long long left = answer_.fillerBytes; left > 0 && !stop_;) {
      std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(left, pieceSize));
      if (!sendAll(c, piece.data(), n)) return;
      left -= n;
      pause();
    }
    while (answer_.holdOpen && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  void pause() {
    for (int t = 0; t < answer_.pauseMs && !stop_; t += 5)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  void serve() {
    while (!stop_) {
      if (!wait(fd_, POLLIN)) return;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      ++connections_;
      answer(c);
      ::shutdown(c, SHUT_RDWR);
      ::close(c);
    }
  }

  Answer answer_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned long long> sent_{0};
  std::atomic<int> connections_{0};
};

}  // namespace tide_test
