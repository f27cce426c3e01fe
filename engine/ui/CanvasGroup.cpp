/*
 * Works out what an element inherits by walking up the transforms and combining the enabled
 * groups; nothing is cached, so a change shows at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::setAlpha(float a) {
  alpha_ = std::clamp(a, 0.0f, 1.0f);
}

namespace {
// Starts at the object itself and visits several groups on one object separately.
template <class F>
void forEachGroup(const GameObject& object, F&& f) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    for (CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>())
      if (g->enabled()) f(*g);
}
}  // namespace

float CanvasGroup::effectiveAlpha(const GameObject& object) {
  float a = 1.0f;
  // Groups of 0.5 on parent and child give 0.25; no groups leave 1.
  forEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool CanvasGroup::effectiveInteractable(const GameObject& object) {
  bool on = true;
  forEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::effectiveBlocksRaycasts(const GameObject& object) {
  bool on = true;
  forEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

}  // namespace engine
