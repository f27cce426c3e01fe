/*
 * Turns the screen size, taken from the event system on awake, into one scale for the canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {

float Canvas::scaleFactor() const {
  // Written as a negated test so that NaN sizes also fall back to 1.
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screenSize.x > 0 &&
        screenSize.y > 0))
    return 1.0f;
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logW = std::log2(screenSize.x / referenceResolution.x);
  float logH = std::log2(screenSize.y / referenceResolution.y);
  // With a width ratio of 2, a height ratio of 1 and m = 0.5, this gives 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::awake() {
  if (auto* events = world().system<UiEventSystem>()) screenSize = events->screenSize();
}

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (p->gameObject().getComponent<Canvas>()) return false;
  return true;
}

}  // namespace engine
