#pragma once

#include <glm/glm.hpp>
#include <map>

#include "engine/core/System.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class Canvas;
class GameObject;
class World;

// Turns the host's pointer input into UI events. Add it once:
// world.addSystem<UiEventSystem>(world); the host then reports each pointer (mouse = id 0,
// touches by their own ids) in screen pixels, origin bottom-left, +y up, between frames.
//
// Hit testing goes from the top: root canvases by descending sortOrder (equal orders: the one
// made last first), inside a canvas the last-drawn element first (see UiTree). An element is
// hit when the point lies in its screen rectangle and it has an enabled Image or Text with
// raycastTarget set. Inactive objects are never hit; a CanvasGroup that does not block
// raycasts lets the ray through its whole branch; an element under a group that is not
// interactable catches the ray but its branch receives no events.
//
// A press goes to the nearest pointer-down handler (or, lacking one, click handler) from the
// hit element up; the drag to the nearest drag handler. Once the pointer has moved
// dragThreshold pixels from its press position the drag begins: begin drag, then drag events
// with the movement since the previous event, then end drag on release. When the drag belongs
// to another object than the press, the press gets its pointer-up at once and no click
// follows. On release the press gets pointer-up, then a click if released over the same
// element chain, then the drag ends.
class UiEventSystem : public System {
 public:
  explicit UiEventSystem(World& world);

  float dragThreshold = 10.0f;  // pixels

  void pointerDown(int pointerId, glm::vec2 screen);
  void pointerMove(int pointerId, glm::vec2 screen);
  void pointerUp(int pointerId, glm::vec2 screen);
  // Releases every pointer where it is (focus lost, app paused).
  void releaseAll();
  bool isPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }

  // Topmost raycast target at a screen point that may receive events, or null.
  GameObject* raycast(glm::vec2 screen) const;

  // Screen size in pixels, handed to every root canvas (also to canvases made later).
  void setScreenSize(glm::vec2 size);
  glm::vec2 screenSize() const { return screenSize_; }

  void objectDestroyed(GameObject& object) override;

 private:
  struct Pointer {
    PointerEvent event;
    GameObject* press = nullptr;  // received pointer-down (and owes a pointer-up)
    GameObject* drag = nullptr;   // would receive the drag
    bool eligibleForClick = true;
  };
  // Raycast that also answers a hit that may not receive events (blocked by an interactable-
  // off group); `deliverable` tells which.
  GameObject* hitTest(glm::vec2 screen, bool* deliverable) const;
  void endPress(Pointer& p, bool released);

  World& world_;
  glm::vec2 screenSize_{1920.0f, 1080.0f};
  std::map<int, Pointer> pointers_;
};

}  // namespace engine
