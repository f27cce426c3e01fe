#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/FrameRenderer.h"

namespace platform {

// Runs a world in a desktop window: real frame time in, 3D scene and 2D overlay out.
class DesktopHost {
 public:
  struct Options {
    int width = 1280, height = 720;
    bool visible = true;
    std::string fontPath;
    std::string skinPath;  // the UI skin; empty draws plain rectangles
    double maximumDeltaTime = 1.0 / 3.0;
  };

  DesktopHost() = default;
  bool open(const Options& options, std::string* error);
  DesktopWindow& window() { return window_; }
  Canvas2D& canvas() { return frame_->canvas(); }
  SceneRenderer& scene() { return frame_->scene(); }
  UiRenderer& ui() { return frame_->ui(); }

  // Draws one frame of `world` seen from `view`, then its UI tree; `overlay` draws 2D on top.
  void render(engine::World& world, const ViewPose& view,
              const std::function<void(Canvas2D&)>& overlay);

 private:
  DesktopWindow window_;
  std::unique_ptr<FrameRenderer> frame_;
};

}  // namespace platform
