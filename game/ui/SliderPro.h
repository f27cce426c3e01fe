#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// A slider of the settings popup: a filled bar and a knob over the slider's own rectangle,
// whose pivot is at its horizontal centre. Pressing or dragging sets the value from the
// pointer; `actOnUp` runs when a drag ends, so a tap without a drag applies nothing.
class SliderPro : public engine::Component,
                  public engine::PointerDownHandler,
                  public engine::BeginDragHandler,
                  public engine::DragHandler,
                  public engine::EndDragHandler {
 public:
  engine::RectTransform* Handle = nullptr;          // the knob, placed from the bar's left end
  engine::Image* Fill = nullptr;                    // the filled bar; its width is the knob's range
  std::function<void()> actOnUp;                    // raised when a drag ends; may be empty
  float clampWidth = 20;                            // knob margin from each end, canvas units
  float _value = 0;                                 // [0, 1]
  engine::RectTransform* _rectTransform = nullptr;  // its own rectangle, cached at awake

  void awake() override;

  float Value() const { return _value; }
  // Clamped to [0, 1]; moves the fill and the knob.
  void Value(float v);

  // Sets the value from the pointer's place across the slider's width (0 at the left edge).
  void UpdateValueFromMouse(const engine::PointerEvent& e);

  void onPointerDown(const engine::PointerEvent& e) override { UpdateValueFromMouse(e); }
  void onBeginDrag(const engine::PointerEvent& e) override { UpdateValueFromMouse(e); }
  void onDrag(const engine::PointerEvent& e) override { UpdateValueFromMouse(e); }
  void onEndDrag(const engine::PointerEvent& e) override;
};
