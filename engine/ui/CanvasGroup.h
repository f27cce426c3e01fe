#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Fades and gates a whole branch of the UI tree. Alphas multiply down the tree; a group that
// is not interactable, or does not block raycasts, applies to every element below it. Disabled
// groups have no effect.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a);  // clamped to [0, 1]
  bool interactable = true;
  bool blocksRaycasts = true;

  // Product of the alphas of the enabled groups on `object` and its ancestors.
  static float effectiveAlpha(const GameObject& object);
  // False when an enabled group on `object` or above is not interactable.
  static bool effectiveInteractable(const GameObject& object);
  // False when an enabled group on `object` or above does not block raycasts.
  static bool effectiveBlocksRaycasts(const GameObject& object);

 private:
  float alpha_ = 1.0f;
};

}  // namespace engine
