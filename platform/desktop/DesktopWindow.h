#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/GlApi.h"

struct SDL_Window;

namespace platform {

// What the window reports; coordinates in window pixels, origin top-left.
struct WindowEvents {
  std::function<void(int pointer, float x, float y)> pointerDown, pointerMove, pointerUp;
  std::function<void(int scancode, bool down)> key;
  std::function<void(bool focused)> focus;
  std::function<void(bool minimized)> minimize;
  std::function<void(int width, int height)> resize;
  std::function<void()> quit;
};

// An SDL2 window with an OpenGL 3.3 core context (GLES 3.0 when core is refused).
class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False with a one-line reason when there is no display or no usable GL.
  bool open(const std::string& title, int width, int height, bool visible, std::string* error);
  void pumpEvents(const WindowEvents& events);
  void swap();
  // Waits until the GL has drawn everything asked of it (a software renderer draws on threads).
  void finish() const;
  int width() const { return width_; }
  int height() const { return height_; }
  bool gles() const { return gles_; }
  const GlApi& gl() const { return gl_; }
  std::string rendererName() const;
  // Reads the back buffer and writes it as a PNG (rows flipped to top-down).
  bool savePng(const std::string& path, std::string* error) const;
  // Reads the back buffer as top-down RGB rows (read as RGBA, which every GL takes).
  std::vector<unsigned char> readPixels() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  GlApi gl_;
  int width_ = 0, height_ = 0;
  bool gles_ = false;
  bool offscreen_ = false;  // SDL's offscreen driver: no screen behind the window
  bool mouseDown_ = false;
};

}  // namespace platform
