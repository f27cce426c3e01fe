/*
 * Stores click listeners under ids and runs them when a click arrives while the button is
 * interactable; the pressed flag is kept apart and does not gate clicks.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

int Button::addListener(std::function<void()> fn) {
  // Ids start at 1, so 0 tells the caller that an empty function was not stored.
  if (!fn) return 0;
  listeners_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

void Button::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::removeAllListeners() {
  listeners_.clear();
}

bool Button::isInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::effectiveInteractable(gameObject());
}

void Button::click() {
  if (!isInteractable()) return;
  // A copy: a listener may add or remove listeners, or destroy the button.
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners) fn();
}

void Button::onPointerDown(const PointerEvent&) {
  if (isInteractable()) pressed_ = true;
}

void Button::onPointerUp(const PointerEvent&) {
  // Clears without asking isInteractable(), so a button switched off mid-press still lets go.
  pressed_ = false;
}

void Button::onPointerClick(const PointerEvent&) {
  click();
}

}  // namespace engine
