#pragma once

namespace engine {

// Easing curves: a normalised time t in [0, 1] to an eased progress.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,  // overshoot: in-back dips below 0 first, out-back passes 1 last
};

// Eased progress; t is clamped to [0, 1] and f(0) = 0, f(1) = 1 exactly for every curve.
float ease(Ease e, float t);

}  // namespace engine
