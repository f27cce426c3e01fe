#pragma once

#include <chrono>
#include <functional>

namespace platform {

// Keeps a headless loop's simulated real time from running ahead of the wall clock while a
// real request (a network fetch) is outstanding, so the request meets the same real-time bounds
// it would on a phone. Otherwise the loop runs as fast as the machine allows.
class RealTimePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // `outstanding` answers whether a real request is under way; `sleep` waits (injected for tests).
  explicit RealTimePacer(std::function<bool()> outstanding,
                         std::function<void(Clock::duration)> sleep = {});

  // Call before stepping a frame of `frameSeconds` [Limit: >= 0] of real time: while a request
  // is outstanding, waits until the wall clock has caught up with the frame's end.
  void beforeFrame(double frameSeconds);
  // Wall time spent waiting so far, in seconds.
  double waitedSeconds() const { return waited_; }

 private:
  std::function<bool()> outstanding_;
  std::function<void(Clock::duration)> sleep_;
  bool pacing_ = false;
  Clock::time_point wallStart_;
  double simulated_ = 0;
  double waited_ = 0;
};

}  // namespace platform
