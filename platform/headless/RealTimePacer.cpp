/*
 * Holds a simulated loop to the wall clock while a request is outstanding, sleeping until each
 * frame's end is due.
 */
#include "platform/headless/RealTimePacer.h"

#include <thread>

namespace platform {

RealTimePacer::RealTimePacer(std::function<bool()> outstanding,
                             std::function<void(Clock::duration)> sleep)
    : outstanding_(std::move(outstanding)), sleep_(std::move(sleep)) {
  if (!sleep_) sleep_ = [](Clock::duration d) { std::this_thread::sleep_for(d); };
}

void RealTimePacer::beforeFrame(double frameSeconds) {
  if (!outstanding_ || !outstanding_()) {
    pacing_ = false;
    return;
  }
  // Starts a fresh baseline for each spell of pacing, since time simulated at full speed before it
  // would otherwise demand one long wait.
  if (!pacing_) {
    pacing_ = true;
    wallStart_ = Clock::now();
    simulated_ = 0;
  }
  simulated_ += frameSeconds;
  const auto due = wallStart_ + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(simulated_));
  const auto now = Clock::now();
  if (due > now) {
    sleep_(due - now);
    waited_ += std::chrono::duration<double>(due - now).count();
  }
}

}  // namespace platform
