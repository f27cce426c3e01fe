/*
 * Turns pointer positions or an external vector into a direction and a handle offset. The first
 * pointer down owns the stick through pointerId_, and other pointers are ignored until reset()
 * frees it.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::reset() {
  direction_ = glm::vec2(0.0f);
  pointerId_ = -1;
  if (handle) handle->anchoredPosition = glm::vec2(0.0f);
}

void Joystick::setExternalDirection(glm::vec2 d) {
  if (pointerId_ >= 0) return;  // a finger on the stick wins
  float len = glm::length(d);
  direction_ = len > 1.0f ? d / len : d;
  if (handle) {
    // Without a RectTransform the radius stays 0 and the handle sits at the centre.
    float radius = 0.0f;
    if (auto* rt = gameObject().getComponent<RectTransform>())
      radius = 0.5f * std::min(rt->size().x, rt->size().y);
    handle->anchoredPosition = direction_ * radius * handleRange;
  }
}

void Joystick::onPointerDown(const PointerEvent& e) {
  if (pointerId_ >= 0) return;  // another finger already holds it
  pointerId_ = e.pointerId;
  steer(e.position);
}

void Joystick::onDrag(const PointerEvent& e) {
  if (e.pointerId == pointerId_) steer(e.position);
}

void Joystick::onPointerUp(const PointerEvent& e) {
  if (e.pointerId == pointerId_) reset();
}

void Joystick::steer(glm::vec2 screen) {
  auto* rect = gameObject().getComponent<RectTransform>();
  glm::vec2 local;
  // On failure the pointer keeps its hold and the last direction stands.
  if (!rect || !RectTransform::screenPointToLocalPointInRectangle(*rect, screen, &local)) return;
  UiRect r = rect->rect();
  float radius = std::min(r.size().x, r.size().y) * 0.5f;
  if (radius <= 0) return;
  // On a 200 x 100 element the radius is 50, so an offset of (80, 0) gives (1.6, 0), capped below
  // to (1, 0).
  glm::vec2 d = (local - r.center()) / radius;
  float len = glm::length(d);
  if (len > 1.0f) d /= len;
  if (handle) handle->anchoredPosition = d * radius * handleRange;
  // The handle has already moved, so it follows the pointer even inside the dead zone.
  direction_ = len < deadZone ? glm::vec2(0.0f) : d;
}

}  // namespace engine
