#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/World.h"
#include "tests/support/Stepping.h"

namespace tide_test {

// An HTTP server on 127.0.0.1 at a free port, serving one document at /config. It can be
// told to hold every answer until release() (or until it stops), or to answer after a delay.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string body, int status = 200)
      : body_(std::move(body)), status_(status) {
    server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return !holding_; });
      // A healthy but not instant server: it answers after the delay, or at once when stopped.
      released_.wait_for(lock, std::chrono::duration<double>(delaySeconds_),
                         [this] { return stopping_; });
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    release();
    // stop() only acts on a running server: wait until the listening loop has begun.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
  int port() const { return port_; }
  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    released_.notify_all();
  }
  int requests() const { return requests_.load(); }
  // Seconds of wall time before each answer.
  void setDelay(double seconds) {
    std::lock_guard lock(mutex_);
    delaySeconds_ = seconds;
  }

 private:
  httplib::Server server_;
  std::string body_;
  int status_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool holding_ = false;
  bool stopping_ = false;
  double delaySeconds_ = 0;
  std::atomic<int> requests_{0};
};

// Steps the world with no time passing (draining its main-thread queue) until `done` holds
// or `wallSeconds` of wall time have gone by. For answers that come from another thread.
inline bool pumpUntil(engine::World& world, const std::function<bool()>& done,
                      double wallSeconds = 20) {
  auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
        wallSeconds)
      return false;
    world.step(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace tide_test
