#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

// The five-star rating popup. Whatever the stars, submitting leads to the in-app review
// (RateControl); the popup closes when the review flow is over.
class PopupRate : public engine::Component {
 public:
  std::vector<engine::GameObject*> stars;  // the star images, index 0 to 4
  int index = 0;                           // the chosen star, 0-based
  engine::CanvasGroup* bg = nullptr;       // background layer
  engine::RectTransform* main = nullptr;   // the panel
  engine::CanvasGroup* mainCanvas = nullptr;
  float duration = 0.3f;          // seconds of the open and close animations
  std::function<void()> onClose;  // runs after the popup has closed

  // Opens the popup; `act` (may be empty) runs after it has closed.
  void Pop(std::function<void()> act);
  // A star button, j in [0, 4]: stars up to j are shown.
  void OnClickStar(int j);
  // The submit button: stores "Rate" and runs the review, then closes.
  void Submit();
  // The close button.
  void CloseRate();
  void Rate();
  void Close();
};
