#pragma once

// What the desktop tests share to draw the game off screen: SDL's offscreen video (no display
// needed) with a silent audio driver, a hidden 1280 x 720 window with the shipped font and,
// when asked, the shipped skin, and a guard for the driver's own allocations.

#include <cstdlib>
#include <string>

#include "platform/desktop/DesktopHost.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace tide_test {

// The GL driver (Mesa) keeps some allocations for the life of the process; they are not ours,
// so allocations made inside driver calls are not counted as leaks.
struct DriverCalls {
#ifdef __SANITIZE_ADDRESS__
  DriverCalls() {
    __lsan_disable();
  }
  ~DriverCalls() {
    __lsan_enable();
  }
#else
  DriverCalls() {}
  ~DriverCalls() {}
#endif
};

inline std::string contentDir() {
  return std::string(TIDE_SOURCE_DIR) + "/content";
}

// Sets the drivers, then opens `host` hidden at 1280 x 720; false with the reason in `error`.
inline bool openOffscreen(platform::DesktopHost& host, bool skin, std::string* error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::DesktopHost::Options o;
  o.visible = false;
  o.fontPath = contentDir() + "/fonts/DejaVuSans.ttf";
  if (skin) o.skinPath = contentDir() + "/ui/skin.json";
  DriverCalls driver;
  return host.open(o, error);
}

}  // namespace tide_test
