#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/economy/NumberCulture.h"

// Owner of the score (points, which also set the running speed) and the cups (the currency,
// shown as wins). One per game scene, reached through `Instance`.
class PointControl : public engine::Component {
 public:
  static PointControl* Instance;

  float score = 0;
  int cups = 0;

  // The score display: K, M and B suffixes with at most one decimal ("1.5K", "-1.5K", "2500B"),
  // whole numbers below 1 000; in the current number culture.
  static std::string ToKMB(float value);
  static std::string ToKMB(float value, const NumberCulture& culture);
};
