#pragma once

#include <glm/glm.hpp>

namespace platform {

// The keyboard's part in the touch controls: WASD or the arrows move the stick, Space jumps,
// Escape is the back key (the game's pause button, or the close of what it opened).
struct KeyboardControls {
  bool left = false, right = false, up = false, down = false, jump = false;
  bool back = false;  // Escape pressed since takeBack() was last asked

  // Takes a key press or release (an SDL scancode); false for a key that does nothing.
  // (The browser front end sets the fields from its own key names.)
  bool key(int scancode, bool pressed);
  // The stick's direction the held keys make, of length 1 or 0.
  glm::vec2 direction() const {
    glm::vec2 d(static_cast<float>(right) - static_cast<float>(left),
                static_cast<float>(up) - static_cast<float>(down));
    float len = glm::length(d);
    return len > 0 ? d / len : d;
  }
  // Whether the back key was pressed since the last call.
  bool takeBack() {
    bool b = back;
    back = false;
    return b;
  }
};

}  // namespace platform
