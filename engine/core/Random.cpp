#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Random::rangeInt(int lo, int hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi)(gen_);
}

float Random::rangeFloat(float lo, float hi) {
  if (!(hi > lo)) return lo;
  if (!std::isfinite(hi - lo)) {
    // The span overflows a float (e.g. -FLT_MAX..FLT_MAX): work it out in double.
    double v = lo + (static_cast<double>(hi) - lo) * value01();
    return std::clamp(static_cast<float>(v), lo, hi);
  }
  float v = std::uniform_real_distribution<float>(lo, hi)(gen_);
  return v > hi ? hi : v;
}

double Random::value01() {
  return std::generate_canonical<double, 53>(gen_) * (1.0 - 1e-16);
}

}  // namespace engine
