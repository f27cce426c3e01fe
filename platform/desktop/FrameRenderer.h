#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/UiRect.h"
#include "platform/desktop/Canvas2D.h"
#include "platform/desktop/GlApi.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/UiRenderer.h"

namespace platform {

// Where the 3D view looks from, supplied by the app each frame.
struct ViewPose {
  glm::vec3 position{0, 5, -10};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;  // vertical, degrees
};

// Draws a world into the current GL context (desktop OpenGL 3.3, GLES 3 or WebGL2): the 3D
// scene, its signs and labels, the UI tree. The window or canvas around it belongs to the host.
class FrameRenderer {
 public:
  explicit FrameRenderer(const GlApi& gl) : gl_(gl) {}
  // Compiles the shaders and bakes the font at `fontPath`; false with a reason.
  bool init(bool gles, const std::string& fontPath, std::string* error);
  Canvas2D& canvas() { return *canvas_; }
  SceneRenderer& scene() { return *scene_; }
  UiRenderer& ui() { return ui_; }

  // Tallest a label in the scene is drawn, as a share of the window's height.
  static constexpr float kLabelShare = 0.06f;

  // Whether a scene label's plate (window pixels) lies under the HUD: a fifth of it or more
  // covered by one element drawn there. Backdrops (a third of the window or more) and elements
  // drawn faint do not count: labels are meant to be seen through the play screen, not through
  // its buttons and counters.
  static bool underHud(const engine::UiRect& plate, const std::vector<UiRenderer::Drawn>& hud,
                       glm::vec2 window);

  // Draws one `width` x `height` frame of `world` seen from `view`, then its UI tree; `overlay`
  // draws 2D on top.
  void render(engine::World& world, const ViewPose& view, int width, int height,
              const std::function<void(Canvas2D&)>& overlay);

 private:
  void drawTextMeshes(engine::World& world, const glm::mat4& viewProj, const ViewPose& view, int w,
                      int h);
  const GlApi& gl_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<Canvas2D> canvas_;
  UiRenderer ui_;
  // How far each label on screen has faded in (1) or out (0) under the HUD.
  std::unordered_map<const engine::TextMesh*, float> labelShown_, labelShownNext_;
};

// The view of the world's first active camera; without one (the loading scene) a look at the
// sea from the shore.
ViewPose cameraView(engine::World& world);

// View and projection for the engine's axes (+x right, +y up, +z forward).
glm::mat4 viewMatrix(const ViewPose& pose);
glm::mat4 projectionMatrix(const ViewPose& pose, float aspect);

}  // namespace platform
