#pragma once

#include <functional>

namespace engine {

// Progress of a background scene load. `progress` runs 0 -> 0.9 while the scene is built and
// stays at 0.9 until `allowSceneActivation` is set; on activation it becomes 1 and isDone true.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  std::function<void()> completed;  // called once, right after activation
};

}  // namespace engine
