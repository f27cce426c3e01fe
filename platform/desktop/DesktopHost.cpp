#include "platform/desktop/DesktopHost.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

glm::mat4 viewMatrix(const ViewPose& pose) {
  glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1);
  glm::vec3 up = pose.rotation * glm::vec3(0, 1, 0);
  return glm::lookAtLH(pose.position, pose.position + forward, up);
}

glm::mat4 projectionMatrix(const ViewPose& pose, float aspect) {
  return glm::perspectiveLH_NO(glm::radians(pose.fieldOfView), aspect, 0.1f, 1000.0f);
}

bool DesktopHost::open(const Options& options, std::string* error) {
  if (!window_.open("Tide Runner", options.width, options.height, options.visible, error)) return false;
  scene_ = std::make_unique<SceneRenderer>(window_.gl());
  canvas_ = std::make_unique<Canvas2D>(window_.gl());
  if (!scene_->init(window_.gles(), error)) return false;
  if (!canvas_->init(window_.gles(), options.fontPath, error)) return false;
  return true;
}

void DesktopHost::render(engine::World& world, const ViewPose& view, const std::function<void(Canvas2D&)>& overlay) {
  const GlApi& gl = window_.gl();
  int w = window_.width(), h = window_.height();
  gl.Viewport(0, 0, w, h);
  gl.ClearColor(0.62f, 0.80f, 0.95f, 1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  scene_->render(world, viewMatrix(view), projectionMatrix(view, aspect), view.position);
  canvas_->begin(w, h);
  ui_.draw(world, *canvas_, w, h);
  if (overlay) overlay(*canvas_);
  canvas_->flush();
}

}  // namespace platform
