#include "engine/core/Random.h"

#include <algorithm>
#include <limits>

namespace engine {

// mt19937_64's output is the same in every standard library; the distributions are not (libc++
// and libstdc++ turn the same bits into different numbers). So the draws below are our own
// arithmetic on those bits, and a seed gives the same session in every build.

int Random::rangeInt(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo)) + 1;
  // Draws at or above the last whole multiple of the span are drawn again, so that every value
  // is equally likely (at most one draw in 2^32 is thrown away).
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t limit = kMax - kMax % span;
  std::uint64_t x = gen_();
  while (x >= limit) x = gen_();
  return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(x % span));
}

float Random::rangeFloat(float lo, float hi) {
  if (!(hi > lo)) return lo;
  // In double, so that spans too wide for a float (-FLT_MAX..FLT_MAX) work too.
  const double v = lo + (static_cast<double>(hi) - lo) * value01();
  return std::clamp(static_cast<float>(v), lo, hi);
}

double Random::value01() {
  // The top 53 bits as a fraction: exact, and in [0, 1).
  return static_cast<double>(gen_() >> 11) * 0x1.0p-53;
}

}  // namespace engine
