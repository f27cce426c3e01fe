#include "platform/desktop/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

#include "engine/camera/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Text.h"

namespace platform {

ViewPose cameraView(engine::World& world) {
  ViewPose pose;
  for (engine::Camera* cam : world.findObjectsOfType<engine::Camera>()) {
    if (!cam->isActiveAndEnabled()) continue;
    pose.position = cam->transform().position();
    pose.rotation = cam->transform().rotation();
    pose.fieldOfView = cam->fieldOfView();
    return pose;
  }
  pose.position = {0, 6, 0};
  pose.rotation = engine::fromEuler({15, -90, 0});
  return pose;
}

glm::mat4 viewMatrix(const ViewPose& pose) {
  glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1);
  glm::vec3 up = pose.rotation * glm::vec3(0, 1, 0);
  return glm::lookAtLH(pose.position, pose.position + forward, up);
}

glm::mat4 projectionMatrix(const ViewPose& pose, float aspect) {
  return glm::perspectiveLH_NO(glm::radians(pose.fieldOfView), aspect, 0.1f, 1000.0f);
}

bool FrameRenderer::init(bool gles, const std::string& fontPath, std::string* error) {
  scene_ = std::make_unique<SceneRenderer>(gl_);
  canvas_ = std::make_unique<Canvas2D>(gl_);
  if (!scene_->init(gles, error)) return false;
  if (!canvas_->init(gles, fontPath, error)) return false;
  // The canvas has checked the font; the scene sets the texts of painted posters with it.
  std::ifstream in(fontPath, std::ios::binary);
  scene_->setFont(std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>()));
  return true;
}

void FrameRenderer::render(engine::World& world, const ViewPose& view, int w, int h,
                           const std::function<void(Canvas2D&)>& overlay) {
  const GlApi& gl = gl_;
  gl.Viewport(0, 0, w, h);
  const glm::vec3 horizon = SceneRenderer::horizonColor();
  gl.ClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  glm::mat4 viewProj = projectionMatrix(view, aspect) * viewMatrix(view);
  scene_->render(world, viewMatrix(view), projectionMatrix(view, aspect), view.position);
  canvas_->begin(w, h);
  drawTextMeshes(world, viewProj, view, w, h);
  ui_.draw(world, *canvas_, w, h);
  if (overlay) overlay(*canvas_);
  canvas_->flush();
}

bool FrameRenderer::underHud(const engine::UiRect& plate, const std::vector<UiRenderer::Drawn>& hud,
                             glm::vec2 window) {
  const glm::vec2 size = plate.size();
  const float area = size.x * size.y;
  if (area <= 0) return false;
  for (const UiRenderer::Drawn& d : hud) {
    const glm::vec2 s = d.box.size();
    if (d.alpha < 0.3f || s.x * s.y >= window.x * window.y / 3) continue;
    const glm::vec2 overlap =
        glm::max(glm::min(plate.max, d.box.max) - glm::max(plate.min, d.box.min), glm::vec2(0));
    if (overlap.x * overlap.y >= 0.2f * area) return true;
  }
  return false;
}

void FrameRenderer::drawTextMeshes(engine::World& world, const glm::mat4& viewProj,
                                   const ViewPose& view, int w, int h) {
  // Signs and floating labels: drawn at their projected point, sized by distance, far ones
  // first, before the UI so that the HUD stays on top. They are not hidden behind nearer
  // geometry. A label close to the camera stops growing at the font's baked size (and a
  // fraction of the window), so it neither covers the HUD nor blurs; one that would lie under a
  // control of the HUD (where it stood last frame) fades out over a few frames until clear.
  struct Label {
    float depth;
    glm::vec2 at;
    float size;
    const engine::TextMesh* mesh;
  };
  std::vector<Label> labels;
  const float focal =
      static_cast<float>(h) * 0.5f / std::tan(glm::radians(view.fieldOfView) * 0.5f);
  const float largest = std::min(canvas_->bakedSize(), static_cast<float>(h) * kLabelShare);
  for (const engine::TextMesh* t : world.findObjectsOfType<engine::TextMesh>()) {
    if (!t->isActiveAndEnabled() || t->text.empty()) continue;
    glm::vec4 clip = viewProj * glm::vec4(t->transform().position(), 1.0f);
    if (clip.w < 0.5f || clip.w > 160.0f) continue;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (std::abs(ndc.x) > 1.3f || std::abs(ndc.y) > 1.3f) continue;
    float size = std::round(std::min(t->height * focal / clip.w, largest));
    if (size < 6.0f) continue;
    glm::vec2 at((ndc.x * 0.5f + 0.5f) * static_cast<float>(w),
                 (0.5f - ndc.y * 0.5f) * static_cast<float>(h));
    labels.push_back({clip.w, at, size, t});
  }
  std::sort(labels.begin(), labels.end(),
            [](const Label& a, const Label& b) { return a.depth > b.depth; });
  labelShownNext_.clear();
  for (const Label& l : labels) {
    // Colour markup as the UI's texts have it (a pad's target in yellow).
    std::vector<engine::TextRun> runs = engine::Text::parseMarkup(l.mesh->text, l.mesh->color);
    float width = 0;
    for (const auto& r : runs) width += canvas_->measure(r.text, l.size);
    // An icon a line high after the text, a fifth of a line apart.
    const bool icon = !l.mesh->icon.empty() && ui_.skin().icon(l.mesh->icon);
    const float iconWidth = icon ? l.size * 1.2f : 0.0f;
    width += iconWidth;
    // Whole pixels: glyphs between pixels are drawn soft.
    glm::vec2 topLeft = glm::round(l.at - glm::vec2(width * 0.5f, l.size * 0.5f));
    // A rounded dark plate behind, the glyphs outlined: readable over sky and walls alike.
    Shape plate;
    plate.center = topLeft + glm::vec2(width, l.size) * 0.5f;
    plate.half = glm::vec2(width, l.size) * 0.5f + glm::vec2(l.size * 0.3f, l.size * 0.15f);
    const bool covered =
        underHud({plate.center - plate.half, plate.center + plate.half}, ui_.drawn(),
                 glm::vec2(static_cast<float>(w), static_cast<float>(h)));
    const auto was = labelShown_.find(l.mesh);
    float shown = was == labelShown_.end() ? (covered ? 0.0f : 1.0f) : was->second;
    shown = std::clamp(shown + (covered ? -0.2f : 0.2f), 0.0f, 1.0f);
    labelShownNext_[l.mesh] = shown;
    if (shown <= 0) continue;
    glm::vec4 color = l.mesh->color;
    color.a *= shown;
    plate.radii = glm::vec4(plate.half.y);
    plate.top = plate.bottom = {0, 0, 0, 0.35f * color.a};
    canvas_->shape(plate);
    TextStyle style;
    style.outline = l.size * 0.07f;
    style.outlineColor = {0.06f, 0.1f, 0.19f, 0.85f * shown};
    if (icon)
      ui_.skin().drawIcon(*canvas_, l.mesh->icon,
                          topLeft + glm::vec2(width - l.size * 0.5f, l.size * 0.5f),
                          glm::vec2(l.size * 0.5f), color, color.a);
    glm::vec2 pen = topLeft;
    for (auto& r : runs) {
      r.color.a *= shown;
      canvas_->text(pen, r.text, l.size, r.color, style);
      pen.x += canvas_->measure(r.text, l.size);
    }
  }
  labelShown_.swap(labelShownNext_);
}

}  // namespace platform
