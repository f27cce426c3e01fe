#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seedable random source of a world: a seed gives the same draws in every build.
// Not thread-safe: main thread only.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }

  // Uniform integer in [lo, hi], both inclusive; answers lo when hi < lo.
  int rangeInt(int lo, int hi);
  // Uniform integer in [lo, hi), the engine's usual exclusive form; answers lo when hi <= lo.
  int rangeIntExclusive(int lo, int hi) { return hi <= lo ? lo : rangeInt(lo, hi - 1); }
  // Uniform float in [lo, hi]; answers lo when hi < lo.
  float rangeFloat(float lo, float hi);
  // Uniform double in [0, 1).
  double value01();

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
