#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

// A pressable element: runs its click listeners when a pointer is pressed and released over
// it. Needs a raycast target (an Image, usually) on its object or a child to be hit.
class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
 public:
  bool interactable = true;

  // Listeners run in the order they were added; answers an id for removeListener.
  int addListener(std::function<void()> fn);
  void removeListener(int id);
  void removeAllListeners();
  std::size_t listenerCount() const { return listeners_.size(); }

  // Own flag, the canvas groups above, and the component active and enabled.
  bool isInteractable() const;
  // Held down by a pointer right now.
  bool pressed() const { return pressed_; }
  // Runs the listeners as a click does, when interactable (bots and keyboard use it).
  void click();

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  void onDisable() override { pressed_ = false; }

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
  bool pressed_ = false;
};

}  // namespace engine
