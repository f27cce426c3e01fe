#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

// A timeline of tweens and callbacks played as one tween. Build it before it first plays (the
// frame after it is made); later additions are refused with a warning in the log. A tween
// added to a sequence stops playing on its own and follows the sequence's clock; a tween that
// has already started or already belongs to a sequence is refused. Tweens inside a sequence
// take their start values when the sequence first reaches them.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the end of the timeline so far.
  Sequence& append(Tween tween);
  // At the same time as the last tween added with append/join/insert.
  Sequence& join(Tween tween);
  // At `seconds` from the start of the timeline.
  Sequence& insert(double seconds, Tween tween);
  // Lengthens the timeline by `seconds`.
  Sequence& appendInterval(double seconds);
  // Runs `fn` when the timeline reaches its current end (also on the way back in a yoyo).
  Sequence& appendCallback(std::function<void()> fn);
  Sequence& insertCallback(double seconds, std::function<void()> fn);

 private:
  friend class TweenSystem;
  using Tween::Tween;
};

}  // namespace engine
