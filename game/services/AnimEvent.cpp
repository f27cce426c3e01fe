#include "game/services/AnimEvent.h"

bool AnimEvent::onAnimationEvent(const std::string& function) {
  if (function == "Call") return Call(), true;
  if (function == "Call2") return Call2(), true;
  if (function == "Call3") return Call3(), true;
  return false;
}

void AnimEvent::raise(const Event& e) {
  // A copy: a handler may change the list it belongs to.
  const Event handlers = e;
  for (const auto& h : handlers)
    if (h) h();
}
