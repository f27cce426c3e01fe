#pragma once

#include <glm/glm.hpp>

namespace platform {

// The keyboard's part in the touch controls: WASD or the arrows move the stick, Space jumps,
// Escape toggles the pause.
struct KeyboardControls {
  bool left = false, right = false, up = false, down = false, jump = false;
  bool paused = false;

  // Takes a key press or release (an SDL scancode); false for a key that does nothing.
  bool key(int scancode, bool pressed);
  // The stick's direction the held keys make, of length 1 or 0.
  glm::vec2 direction() const;
};

}  // namespace platform
