#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<Canvas*> UiTree::rootCanvases(const World& world) {
  std::vector<Canvas*> out;
  for (Canvas* c : world.findObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // findObjectsOfType answers in creation order: a stable sort keeps it for equal orders.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

namespace {
void visit(Transform& t, const std::function<bool(RectTransform&)>& fn) {
  GameObject& o = t.gameObject();
  if (!o.activeInHierarchy() || o.destroyed()) return;
  if (auto* r = o.getComponent<RectTransform>())
    if (!fn(*r)) return;
  // A copy: a visitor may re-order or re-parent.
  auto children = t.children();
  for (Transform* c : children) visit(*c, fn);
}
}  // namespace

void UiTree::walk(Canvas& canvas, const std::function<bool(RectTransform&)>& fn) {
  visit(canvas.transform(), fn);
}

void UiTree::walk(const World& world, const std::function<bool(RectTransform&)>& fn) {
  for (Canvas* c : rootCanvases(world)) walk(*c, fn);
}

}  // namespace engine
