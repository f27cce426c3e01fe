#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

// The animated panel shared by the died and unlock-map screens: a dimmed backdrop and a panel
// that grows in and shrinks out. The component sits on the screen's own object, which opening
// activates and closing deactivates.
class PopupPanel : public engine::Component {
 public:
  engine::CanvasGroup* bg = nullptr;          // the dimmed backdrop
  engine::RectTransform* main = nullptr;      // the panel
  engine::CanvasGroup* mainCanvas = nullptr;  // the panel's opacity
  float duration = 0.3f;                      // seconds of the open and close animations

  // Stops what the panel was doing; backdrop and panel transparent, panel at 0.7, screen shown;
  // then the panel grows to 1 with
  // out-back and fades in over `duration` while the backdrop fades in over a quarter of it.
  // Answers the sequence so that a screen can append its own steps.
  engine::Sequence OpenPanel();
  // Stops the panel's tweens; the panel shrinks to 0.1 with in-back and fades out over
  // `duration` (the backdrop over a quarter); then the screen is hidden.
  engine::Sequence ClosePanel();

 private:
  void StopPanel();
};
