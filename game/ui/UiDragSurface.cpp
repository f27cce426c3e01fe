#include "game/ui/UiDragSurface.h"

glm::vec2 UiDragSurface::ReadDelta() {
  glm::vec2 d = _frameDelta;
  _frameDelta = glm::vec2(0.0f);
  return d;
}

void UiDragSurface::onPointerDown(const engine::PointerEvent& /*e*/) {
  _frameDelta = glm::vec2(0.0f);
}
void UiDragSurface::onBeginDrag(const engine::PointerEvent& /*e*/) {
  _frameDelta = glm::vec2(0.0f);
}
void UiDragSurface::onDrag(const engine::PointerEvent& e) {
  _frameDelta += e.delta;
}
// Movement not yet read when the finger lifts is still handed to the camera.
void UiDragSurface::onEndDrag(const engine::PointerEvent& /*e*/) {}
void UiDragSurface::onPointerUp(const engine::PointerEvent& /*e*/) {}
