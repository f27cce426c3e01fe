#pragma once

#include "engine/core/World.h"
#include "engine/ui/UiRect.h"
#include "platform/desktop/Canvas2D.h"

namespace platform {

// Draws the UI tree over the 3D view: root canvases in ascending sort order, each tree depth
// first in sibling order (later siblings on top). Images draw as tinted rectangles (filled
// images show their fill fraction), texts as coloured runs in their rectangle.
class UiRenderer {
 public:
  // Sets every root canvas's screen size to the window's, then draws.
  void draw(engine::World& world, Canvas2D& canvas, int width, int height);
  int drawnElements() const { return drawn_; }

 private:
  void drawObject(engine::GameObject& o, Canvas2D& canvas, float scale);
  engine::UiRect toWindow(const engine::UiRect& screen) const;  // y-up screen to y-down window
  int drawn_ = 0;
  int height_ = 0;
};

}  // namespace platform
