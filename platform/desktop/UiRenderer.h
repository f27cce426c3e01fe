#pragma once

#include "engine/core/World.h"
#include "engine/ui/UiRect.h"
#include "platform/desktop/Canvas2D.h"
#include "platform/desktop/UiSkin.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace platform {

// Draws the UI tree over the 3D view: root canvases in ascending sort order, each tree depth
// first in sibling order (later siblings on top). Images draw as the skin dresses their sprite
// (rounded boxes, shadows, icons; a pressed button sinks with its children), or as tinted
// rectangles when it has no entry; filled images show their fill fraction. Texts draw as
// coloured runs in their rectangle, light ones outlined.
class UiRenderer {
 public:
  // An element as last drawn: an image's box or a text's glyphs, window pixels (y down).
  struct Drawn {
    engine::GameObject* object;
    bool text;
    engine::UiRect box;
    float alpha = 1;  // as drawn, canvas groups included
    int root = 0;     // its root canvas, counted in drawing order
  };
  void setSkin(UiSkin skin) { skin_ = std::move(skin); }
  const UiSkin& skin() const { return skin_; }
  // Sets every root canvas's screen size to the window's, then draws.
  void draw(engine::World& world, Canvas2D& canvas, int width, int height);
  int drawnElements() const { return static_cast<int>(drawn_.size()); }
  const std::vector<Drawn>& drawn() const { return drawn_; }

 private:
  void drawObject(engine::GameObject& o, Canvas2D& canvas, float scale, glm::vec2 offset);
  // An object's image, plain or as the skin dresses its sprite; a pressed button moves
  // `offset` by its sink, for its children too.
  void drawImage(engine::GameObject& o, engine::Image& img, const engine::UiRect& r,
                 Canvas2D& canvas, float scale, glm::vec2& offset);
  void drawSkinned(engine::GameObject& o, engine::Image& img, const UiSkin::Style& style,
                   const engine::UiRect& filled, Canvas2D& canvas, float scale, glm::vec2& offset);
  void drawLabel(engine::GameObject& o, engine::Text& t, const engine::UiRect& r, Canvas2D& canvas,
                 float scale, glm::vec2 offset);
  engine::UiRect toWindow(const engine::UiRect& screen) const;  // y-up screen to y-down window
  UiSkin skin_;
  std::vector<Drawn> drawn_;
  int height_ = 0;
  int root_ = 0;
};

}  // namespace platform
