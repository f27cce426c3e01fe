#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "platform/desktop/Canvas2D.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/UiRenderer.h"

namespace platform {

// Where the 3D view looks from, supplied by the app each frame.
struct ViewPose {
  glm::vec3 position{0, 5, -10};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;  // vertical, degrees
};

// Runs a world in a desktop window: real frame time in, 3D scene and 2D overlay out.
class DesktopHost {
 public:
  struct Options {
    int width = 1280, height = 720;
    bool visible = true;
    std::string fontPath;
    double maximumDeltaTime = 1.0 / 3.0;
  };

  DesktopHost() = default;
  bool open(const Options& options, std::string* error);
  DesktopWindow& window() { return window_; }
  Canvas2D& canvas() { return *canvas_; }
  SceneRenderer& scene() { return *scene_; }
  UiRenderer& ui() { return ui_; }

  // Tallest a label in the scene is drawn, as a share of the window's height.
  static constexpr float kLabelShare = 0.06f;

  // Draws one frame of `world` seen from `view`, then its UI tree; `overlay` draws 2D on top.
  void render(engine::World& world, const ViewPose& view,
              const std::function<void(Canvas2D&)>& overlay);

 private:
  void drawTextMeshes(engine::World& world, const glm::mat4& viewProj, const ViewPose& view, int w,
                      int h);
  DesktopWindow window_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<Canvas2D> canvas_;
  UiRenderer ui_;
};

// The view of the world's first active camera; without one (the loading scene) a look at the
// sea from the shore.
ViewPose cameraView(engine::World& world);

// View and projection for the engine's axes (+x right, +y up, +z forward).
glm::mat4 viewMatrix(const ViewPose& pose);
glm::mat4 projectionMatrix(const ViewPose& pose, float aspect);

}  // namespace platform
