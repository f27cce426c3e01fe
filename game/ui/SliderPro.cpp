/*
 * Turns a pointer position into a value from 0 to 1 and draws that value as a bar fill and a knob
 * position.
 */
#include "game/ui/SliderPro.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void SliderPro::awake() {
  _rectTransform = gameObject().getComponent<engine::RectTransform>();
}

void SliderPro::Value(float v) {
  _value = std::clamp(v, 0.0f, 1.0f);
  if (Fill) Fill->setFillAmount(_value);
  if (!Handle) return;
  auto* bar = Fill ? Fill->gameObject().getComponent<engine::RectTransform>() : nullptr;
  // With width 200 and margin 20, value 0.5 puts the knob at 100, 0.05 moves from 10 up to 20, and
  // 1 moves from 200 back to 180.
  const float width = bar ? bar->size().x : 0.0f;
  // When the margins cross (a bar narrower than both), the lower bound wins.
  const float x = std::max(std::min(_value * width, width - clampWidth), clampWidth);
  Handle->anchoredPosition = {x, 0.0f};
}

void SliderPro::UpdateValueFromMouse(const engine::PointerEvent& e) {
  if (!_rectTransform) return;
  glm::vec2 local(0.0f);
  if (!engine::RectTransform::screenPointToLocalPointInRectangle(*_rectTransform, e.position,
                                                                 &local))
    return;
  const float w = _rectTransform->size().x;
  if (w == 0) {
    Value(0);
    return;
  }
  // Local x counts from the central pivot: at width 200, x = 50 gives (50 + 100) / 200 = 0.75.
  const float left = -w * 0.5f, right = w * 0.5f;
  Value(std::clamp((local.x - left) / (right - left), 0.0f, 1.0f));
}

void SliderPro::onEndDrag(const engine::PointerEvent& /*e*/) {
  if (actOnUp) actOnUp();
}
