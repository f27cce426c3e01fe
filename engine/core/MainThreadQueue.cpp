/*
 * Collects calls under a mutex and runs them in posting order on the draining thread.
 */
#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(fn));
}

int MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Taken out in one swap so the calls run unlocked; one that posts again would otherwise lock
    // the mutex twice.
    batch.swap(pending_);
  }
  for (auto& fn : batch) fn();
  return static_cast<int>(batch.size());
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
