#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/FrameRenderer.h"
#include "platform/desktop/GlApi.h"

namespace platform {

// What the page tells the game. Pointer positions are in canvas pixels, origin top-left.
struct WebEvents {
  std::function<void(int pointer, float x, float y)> pointerDown, pointerMove, pointerUp;
  // A key by its DOM code ("KeyW", "ArrowUp", "Space", "Escape").
  std::function<void(const std::string& code, bool down)> key;
  std::function<void(bool focused)> focus;
  std::function<void(bool hidden)> hidden;
};

// The page's <canvas id="canvas"> with a WebGL2 context, kept at the size it is shown at (in
// device pixels), and its events. Main thread only; one per page.
class WebCanvas {
 public:
  WebCanvas() = default;
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Creates the WebGL2 context and the renderer (font at `fontPath`, the UI dressed by the skin
  // at `skinPath` unless empty); false with a reason.
  bool open(const std::string& fontPath, const std::string& skinPath, std::string* error);
  // Sends the page's events to `events` from now on (it must outlive the canvas).
  void listen(const WebEvents* events);
  // Matches the drawing buffer to the canvas's shown size; call before each frame.
  void fitToPage();
  int width() const { return width_; }
  int height() const { return height_; }
  FrameRenderer& frame() { return *frame_; }

 private:
  int context_ = 0;
  int width_ = 0, height_ = 0;
  double pixelRatio_ = 1;
  GlApi gl_;
  std::unique_ptr<FrameRenderer> frame_;
  const WebEvents* events_ = nullptr;
  bool mouseDown_ = false;

  friend struct WebCanvasCallbacks;
};

}  // namespace platform
