#pragma once

#include <string>

namespace engine {

// A sound as the game refers to it: the back end finds its samples by `name`; `duration` is how
// long one play of it lasts, in seconds (>= 0), which is when a one-shot counts as finished.
struct AudioClip {
  std::string name;
  double duration = 0;
};

}  // namespace engine
