#pragma once

#include <algorithm>
#include <cmath>

namespace tide_test {

// Frames of `frame` seconds that cover `seconds`; a last part of a frame runs as a whole one.
inline int framesIn(double seconds, double frame) {
  return std::max(0, static_cast<int>(std::ceil(seconds / frame - 1e-6)));
}

// Steps anything that steps by a real delta (a world, a game app) through `seconds` of simulated
// time, at 60 frames per second unless told otherwise.
template <class Steppable>
void stepSeconds(Steppable& steppable, double seconds, double frame = 1.0 / 60) {
  for (int i = 0, n = framesIn(seconds, frame); i < n; ++i) steppable.step(frame);
}

// Steps frame by frame until `done` holds (asked before each frame), for at most `seconds` of
// simulated time; whether it came to hold.
template <class Steppable, class Done>
bool stepUntil(Steppable& steppable, Done&& done, double seconds, double frame = 1.0 / 60) {
  for (int i = 0, n = framesIn(seconds, frame); i < n; ++i) {
    if (done()) return true;
    steppable.step(frame);
  }
  return done();
}

}  // namespace tide_test
