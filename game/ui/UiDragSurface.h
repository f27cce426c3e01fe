#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

// The panel of the touch controls that turns the camera: it gathers drag movement until read.
class UiDragSurface : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::BeginDragHandler,
                      public engine::DragHandler,
                      public engine::EndDragHandler,
                      public engine::PointerUpHandler {
 public:
  glm::vec2 _frameDelta{0.0f};  // drag movement, in screen pixels, since it was last read

  // The movement since the last read; reading resets it.
  glm::vec2 ReadDelta();
  void OnReset() { _frameDelta = glm::vec2(0.0f); }

  void onPointerDown(const engine::PointerEvent& e) override;
  void onBeginDrag(const engine::PointerEvent& e) override;
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
};
