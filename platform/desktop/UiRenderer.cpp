#include "platform/desktop/UiRenderer.h"

#include <algorithm>
#include <sstream>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform {

namespace {

// Sprites have no pictures on this renderer: a named sprite gets a light shade of its own so
// distinct pictures stay distinguishable under the image's tint.
glm::vec4 spriteShade(const std::string& sprite) {
  if (sprite.empty()) return glm::vec4(1.0f);
  unsigned h = 2166136261u;
  for (unsigned char c : sprite) h = (h ^ c) * 16777619u;
  auto channel = [&](int shift) { return 0.75f + 0.25f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
  return {channel(0), channel(8), channel(16), 1.0f};
}

void drawText(const engine::Text& t, const engine::UiRect& r, Canvas2D& canvas, float scale, float alpha) {
  float size = static_cast<float>(t.fontSize) * scale;
  if (size < 1.0f) return;
  // Lines of runs: a run may hold line breaks.
  std::vector<std::vector<engine::TextRun>> lines(1);
  for (const auto& run : t.runs()) {
    std::string piece;
    for (char ch : run.text) {
      if (ch == '\n') {
        if (!piece.empty()) lines.back().push_back({piece, run.color});
        piece.clear();
        lines.emplace_back();
      } else {
        piece += ch;
      }
    }
    if (!piece.empty()) lines.back().push_back({piece, run.color});
  }
  int a = static_cast<int>(t.alignment);
  int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float lineHeight = size * 1.15f;
  float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = row == 0 ? r.min.y : row == 1 ? (r.min.y + r.max.y - blockHeight) * 0.5f : r.max.y - blockHeight;
  for (const auto& line : lines) {
    float width = 0;
    for (const auto& run : line) width += canvas.measure(run.text, size);
    float x = col == 0 ? r.min.x : col == 1 ? (r.min.x + r.max.x - width) * 0.5f : r.max.x - width;
    for (const auto& run : line) {
      glm::vec4 c = run.color;
      // Runs carry the text's own alpha; the canvas groups' share comes on top.
      c.a *= t.alpha() > 0 ? alpha / t.alpha() : 0.0f;
      canvas.text({x, top}, run.text, size, c);
      x += canvas.measure(run.text, size);
    }
    top += lineHeight;
  }
}

}  // namespace

void UiRenderer::draw(engine::World& world, Canvas2D& canvas, int width, int height) {
  drawn_ = 0;
  height_ = height;
  std::vector<engine::Canvas*> roots;
  for (engine::Canvas* c : world.findObjectsOfType<engine::Canvas>())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
  for (engine::Canvas* c : roots) {
    c->screenSize = {static_cast<float>(width), static_cast<float>(height)};
    drawObject(c->gameObject(), canvas, c->scaleFactor());
  }
}

engine::UiRect UiRenderer::toWindow(const engine::UiRect& r) const {
  return {{r.min.x, static_cast<float>(height_) - r.max.y}, {r.max.x, static_cast<float>(height_) - r.min.y}};
}

void UiRenderer::drawObject(engine::GameObject& o, Canvas2D& canvas, float scale) {
  if (!o.activeInHierarchy()) return;
  if (auto* rt = o.getComponent<engine::RectTransform>()) {
    engine::UiRect r = rt->screenRect();
    if (auto* img = o.getComponent<engine::Image>(); img && img->enabled()) {
      glm::vec4 c = img->color * spriteShade(img->sprite);
      c.a = img->drawAlpha();
      engine::UiRect f = r;
      if (img->type == engine::Image::Type::Filled) {
        float k = img->fillAmount();
        bool vertical = img->fillMethod == engine::Image::FillMethod::Vertical;
        if (vertical) {
          float h = (f.max.y - f.min.y) * k;
          if (img->fillOrigin == 0) f.max.y = f.min.y + h;  // from the bottom (screen y grows up)
          else f.min.y = f.max.y - h;
        } else {
          // Radial fills draw as a horizontal sweep on this renderer.
          float w = (f.max.x - f.min.x) * k;
          if (img->fillOrigin == 1 && img->fillMethod == engine::Image::FillMethod::Horizontal) f.min.x = f.max.x - w;
          else f.max.x = f.min.x + w;
        }
      }
      if (f.max.x > f.min.x && f.max.y > f.min.y && c.a > 0) {
        engine::UiRect w = toWindow(f);
        canvas.rect(w.min, w.max, c);
        ++drawn_;
      }
    }
    if (auto* t = o.getComponent<engine::Text>(); t && t->enabled() && !t->text.empty()) {
      glm::vec3 s = o.transform().lossyScale();
      drawText(*t, toWindow(r), canvas, scale * std::max(0.0f, s.y), t->drawAlpha());
      ++drawn_;
    }
  }
  for (engine::Transform* child : o.transform().children()) drawObject(child->gameObject(), canvas, scale);
}

}  // namespace platform
