#pragma once

#include <functional>
#include <vector>

namespace engine {

class Canvas;
class RectTransform;
class World;

// Walks the UI in drawing order, for renderers, the event system and tests:
//   - root canvases by ascending sortOrder, equal orders in creation order;
//   - inside a canvas depth first: an element before its children, children in sibling order.
// Later means on top. Objects inactive in the hierarchy are skipped with everything below them;
// objects without a RectTransform are passed through (their children still visited).
class UiTree {
 public:
  // Root canvases that are active and enabled, in drawing order.
  static std::vector<Canvas*> rootCanvases(const World& world);
  // Visits the canvas's own element and every active element below it, in drawing order.
  // `fn` answers false to skip the element's children.
  static void walk(Canvas& canvas, const std::function<bool(RectTransform&)>& fn);
  // Every root canvas in turn.
  static void walk(const World& world, const std::function<bool(RectTransform&)>& fn);
};

}  // namespace engine
