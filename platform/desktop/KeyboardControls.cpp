/*
 * Turns SDL key events into the flags that direction() and takeBack() read later.
 */
#include "platform/desktop/KeyboardControls.h"

#include <SDL.h>

namespace platform {

bool KeyboardControls::key(int scancode, bool pressed) {
  switch (scancode) {
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT:
      left = pressed;
      return true;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT:
      right = pressed;
      return true;
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
      up = pressed;
      return true;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
      down = pressed;
      return true;
    case SDL_SCANCODE_SPACE:
      jump = pressed;
      return true;
    case SDL_SCANCODE_ESCAPE:
      // Only the press is recorded: a release leaves the flag set, so a quick tap between two
      // takeBack() calls still counts.
      if (pressed) back = true;
      return true;
    default:
      return false;
  }
}

}  // namespace platform
