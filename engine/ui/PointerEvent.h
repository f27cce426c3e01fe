#pragma once

#include <glm/glm.hpp>

namespace engine {

class GameObject;

// One pointer event as handlers see it. Positions in screen pixels (origin bottom-left, +y up).
struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0.0f};       // where the pointer is now
  glm::vec2 delta{0.0f};          // movement since this pointer's previous event
  glm::vec2 pressPosition{0.0f};  // where it went down
  bool dragging = false;          // a drag has begun
  GameObject* hit = nullptr;      // topmost raycast target under the pointer now (may be null)
};

// Interfaces a Component implements to receive pointer events from the UiEventSystem. An event
// goes to the nearest object, from the element hit upwards through its parents, that has an
// active and enabled component implementing the interface; every such component on that object
// receives it.

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& e) = 0;
};

// Sent to the object that received the press, wherever the pointer is released.
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEvent& e) = 0;
};

// Released over the same object that was pressed, without a drag taking the press away.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEvent& e) = 0;
};

// The pointer moved past the drag threshold from its press position (at once on the first
// move when the handler opts out of the threshold). The drag then belongs to that object until
// release, wherever the pointer goes.
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(const PointerEvent& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(const PointerEvent& e) = 0;
  // False: drags start on the first movement, without waiting for the threshold.
  virtual bool useDragThreshold() const { return true; }
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(const PointerEvent& e) = 0;
};

}  // namespace engine
