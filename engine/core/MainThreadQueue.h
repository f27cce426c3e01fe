#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from any thread, run on the main thread when the world drains it
// (once per frame, before any component callback). Posting is thread-safe.
class MainThreadQueue {
 public:
  void post(std::function<void()> fn);
  // Runs everything posted so far; work posted while draining waits for the next drain.
  // Returns the number of calls made.
  int drain();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
