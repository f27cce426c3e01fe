#include "platform/desktop/UiRenderer.h"

#include <algorithm>
#include <sstream>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform {

namespace {

// A named sprite without a skin entry gets a light shade of its own so distinct pictures stay
// distinguishable under the image's tint.
glm::vec4 spriteShade(const std::string& sprite) {
  // White leaves the image's tint as it is when no sprite is named.
  if (sprite.empty()) return glm::vec4(1.0f);
  // The shade comes from a hash of the name, so a sprite keeps its colour from frame to frame.
  unsigned h = 2166136261u;
  for (unsigned char c : sprite) h = (h ^ c) * 16777619u;
  auto channel = [&](int shift) {
    // One byte of the hash maps to 0.75..1: 0 gives 0.75 and 255 gives 1, so the tint still
    // dominates.
    return 0.75f + 0.25f * static_cast<float>((h >> shift) & 0xff) / 255.0f;
  };
  return {channel(0), channel(8), channel(16), 1.0f};
}

float luminance(glm::vec4 c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Answers the box the glyphs cover.
engine::UiRect drawText(const engine::Text& t, const engine::UiRect& r, Canvas2D& canvas,
                        float scale, float alpha, const UiSkin::TextLook& look) {
  float size = static_cast<float>(t.fontSize) * scale;
  if (size < 1.0f) return {};
  // Lines of runs: a run may hold line breaks.
  std::vector<std::vector<engine::TextRun>> lines(1);
  // Runs and lines are independent: "ab\ncd" followed by a run "ef" gives the lines "ab" and "cd"
  // + "ef", each piece keeping its run's colour. Empty lines stay in the list and take up height.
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
  // The alignment counts row by row: 5 gives column 2 and row 1, right and middle.
  int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float lineHeight = size * 1.15f;
  float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = row == 0   ? r.min.y
              : row == 1 ? (r.min.y + r.max.y - blockHeight) * 0.5f
                         : r.max.y - blockHeight;
  // Starts inside out, with the left side at the rectangle's right edge and the reverse, so that
  // each line with some width can widen it. Downwards the last line counts without its spacing:
  // two lines at size 20 cover 23 + 20 = 43 pixels.
  engine::UiRect box{{r.max.x, top},
                     {r.min.x, top + lineHeight * static_cast<float>(lines.size() - 1) + size}};
  for (const auto& line : lines) {
    float width = 0;
    for (const auto& run : line) width += canvas.measure(run.text, size);
    float x = col == 0 ? r.min.x : col == 1 ? (r.min.x + r.max.x - width) * 0.5f : r.max.x - width;
    if (width > 0) {
      box.min.x = std::min(box.min.x, x);
      box.max.x = std::max(box.max.x, x + width);
    }
    for (const auto& run : line) {
      // With a text alpha of 0.5 drawn at 0.25, the groups' share is 0.5 and a run at 0.5 comes
      // out at 0.25. The test for zero avoids a division by zero.
      glm::vec4 c = run.color;
      // Runs carry the text's own alpha; the canvas groups' share comes on top.
      c.a *= t.alpha() > 0 ? alpha / t.alpha() : 0.0f;
      TextStyle style;
      // Light text over a busy scene reads by its dark rim; dark text sits on plain panels.
      if (luminance(run.color) > look.lightAbove) {
        style.outline = look.outline * size;
        style.outlineColor = look.outlineColor;
        style.shadowOffset = look.shadow * size;
        style.shadowColor = look.shadowColor;
      }
      canvas.text({x, top}, run.text, size, c, style);
      x += canvas.measure(run.text, size);
    }
    top += lineHeight;
  }
  return box;
}

// The image's own rectangle after its fill fraction (screen, y up).
engine::UiRect filledRect(const engine::Image& img, engine::UiRect f) {
  if (img.type != engine::Image::Type::Filled) return f;
  float k = img.fillAmount();
  bool vertical = img.fillMethod == engine::Image::FillMethod::Vertical;
  if (vertical) {
    // A height of 100 filled to 0.25 keeps 25: the lowest for origin 0, otherwise the topmost.
    float h = (f.max.y - f.min.y) * k;
    if (img.fillOrigin == 0)
      f.max.y = f.min.y + h;  // from the bottom (screen y grows up)
    else
      f.min.y = f.max.y - h;
  } else {
    // Radial fills draw as a horizontal sweep on this renderer.
    float w = (f.max.x - f.min.x) * k;
    // The origin counts only for the horizontal method; the remaining ones sweep from the left
    // whatever their origin.
    if (img.fillOrigin == 1 && img.fillMethod == engine::Image::FillMethod::Horizontal)
      f.min.x = f.max.x - w;
    else
      f.max.x = f.min.x + w;
  }
  return f;
}

// Scales the colour but not the alpha; the clamp keeps factors above 1 in range.
glm::vec4 shade(glm::vec4 c, float k) {
  return {glm::clamp(glm::vec3(c) * k, glm::vec3(0), glm::vec3(1)), c.a};
}

}  // namespace

void UiRenderer::draw(engine::World& world, Canvas2D& canvas, int width, int height) {
  drawn_.clear();
  height_ = height;
  std::vector<engine::Canvas*> roots;
  for (engine::Canvas* c : world.findObjectsOfType<engine::Canvas>())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Stable, so canvases with equal sort order keep the order in which the world lists them.
  std::stable_sort(roots.begin(), roots.end(),
                   [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
  root_ = 0;
  for (engine::Canvas* c : roots) {
    c->screenSize = {static_cast<float>(width), static_cast<float>(height)};
    drawObject(c->gameObject(), canvas, c->scaleFactor(), {0, 0});
    ++root_;
  }
}

// Flipping swaps the roles of the two y limits, so min stays the smaller: in a window 600 high, y
// 100..150 becomes 450..500.
engine::UiRect UiRenderer::toWindow(const engine::UiRect& r) const {
  return {{r.min.x, static_cast<float>(height_) - r.max.y},
          {r.max.x, static_cast<float>(height_) - r.min.y}};
}

void UiRenderer::drawObject(engine::GameObject& o, Canvas2D& canvas, float scale,
                            glm::vec2 offset) {
  if (!o.activeInHierarchy()) return;
  if (auto* rt = o.getComponent<engine::RectTransform>()) {
    engine::UiRect r = rt->screenRect();
    if (auto* img = o.getComponent<engine::Image>(); img && img->enabled())
      drawImage(o, *img, r, canvas, scale, offset);
    if (auto* t = o.getComponent<engine::Text>(); t && t->enabled() && !t->text.empty())
      drawLabel(o, *t, r, canvas, scale, offset);
  }
  for (engine::Transform* child : o.transform().children())
    drawObject(child->gameObject(), canvas, scale, offset);
}

void UiRenderer::drawImage(engine::GameObject& o, engine::Image& img, const engine::UiRect& r,
                           Canvas2D& canvas, float scale, glm::vec2& offset) {
  const UiSkin::Style* style = skin_.find(img.sprite);
  engine::UiRect f = filledRect(img, r);
  const float alpha = img.drawAlpha();
  if (!style) {
    glm::vec4 c = img.color * spriteShade(img.sprite);
    c.a = alpha;
    if (f.max.x > f.min.x && f.max.y > f.min.y && c.a > 0) {
      engine::UiRect w = toWindow(f);
      canvas.rect(w.min + offset, w.max + offset, c);
      drawn_.push_back({&o, false, {w.min + offset, w.max + offset}, c.a, root_});
    }
  } else if (f.max.x > f.min.x && f.max.y > f.min.y && alpha > 0) {
    drawSkinned(o, img, *style, f, canvas, scale, offset);
  }
}

void UiRenderer::drawSkinned(engine::GameObject& o, engine::Image& img, const UiSkin::Style& style,
                             const engine::UiRect& f, Canvas2D& canvas, float scale,
                             glm::vec2& offset) {
  glm::vec4 base = img.color;
  if (style.recolor) base = glm::vec4(glm::vec3(style.color), base.a);
  // The canvas groups' share of the alpha, for colours fixed in the skin.
  float group = img.color.a > 0 ? img.drawAlpha() / img.color.a : 0.0f;
  glm::vec2 shadowOffset = style.shadowOffset * scale;
  const auto* button = o.getComponent<engine::Button>();
  if (button && !button->interactable) {
    base = glm::vec4(glm::mix(glm::vec3(base), glm::vec3(luminance(base)), style.disabledGrey),
                     base.a);
    group *= style.disabledAlpha;
  } else if (button && button->pressed()) {
    // Pressed: darker and sunk towards its shadow, children with it.
    base = shade(base, style.pressShade);
    const glm::vec2 sink(0, std::min(style.pressSink * scale, std::max(0.0f, shadowOffset.y)));
    offset += sink;
    shadowOffset -= sink;
  }
  glm::vec4 tint = base;
  tint.a = base.a * group;
  engine::UiRect w = toWindow(f);
  const glm::vec2 center = (w.min + w.max) * 0.5f + offset, half = (w.max - w.min) * 0.5f;
  const float radius = style.round ? std::min(half.x, half.y)
                                   : std::min(style.radius * scale, std::min(half.x, half.y));
  if (style.box) {
    if (style.shadow) {
      Shape s;
      s.center = center + shadowOffset;
      s.half = half;
      s.radii = glm::vec4(radius);
      s.soft = style.shadowBlur * scale * 0.5f;
      s.top = s.bottom = {glm::vec3(style.shadowColor), style.shadowColor.a * tint.a};
      canvas.shape(s);
    }
    Shape s;
    s.center = center;
    s.half = half;
    s.radii = glm::vec4(radius);
    s.top = {glm::mix(glm::vec3(tint), glm::vec3(1), style.gradient), tint.a};
    s.bottom = shade(tint, 1.0f - style.gradient);
    s.border = style.border * scale;
    s.borderColor = style.borderPaint.resolve(base, group);
    canvas.shape(s);
  }
  for (const UiSkin::Placed& p : style.icons) {
    const glm::vec2 box = p.stretch ? half * p.size : glm::vec2(std::min(half.x, half.y) * p.size);
    skin_.drawIcon(canvas, p.icon, center + p.at * half, box, base, group);
  }
  drawn_.push_back({&o, false, {center - half, center + half}, tint.a, root_});
}

void UiRenderer::drawLabel(engine::GameObject& o, engine::Text& t, const engine::UiRect& r,
                           Canvas2D& canvas, float scale, glm::vec2 offset) {
  glm::vec3 s = o.transform().lossyScale();
  engine::UiRect w = toWindow(r);
  w.min += offset;
  w.max += offset;
  engine::UiRect box =
      drawText(t, w, canvas, scale * std::max(0.0f, s.y), t.drawAlpha(), skin_.text());
  if (box.max.x > box.min.x) drawn_.push_back({&o, true, box, t.drawAlpha(), root_});
}

}  // namespace platform
