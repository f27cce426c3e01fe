/*
 * Works out where a UI element lies on screen. A layout is built from the parent's layout, found
 * first by recursion up to a root canvas or the top of the tree, and the size, rectangle and frame
 * getters return parts of that one result. Nothing is cached, so a changed field shows at the next
 * call and each call pays for the whole chain.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Screen size for elements placed outside any canvas.
constexpr glm::vec2 kDefaultScreen{1920.0f, 1080.0f};

Canvas* ownRootCanvas(const GameObject& o) {
  auto* c = o.getComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* r = p->gameObject().getComponent<RectTransform>()) return r;
  return nullptr;
}

// Keeps overwriting the result on the way up, so a nested canvas loses to the topmost one.
Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (const Transform* p = &transform(); p; p = p->parent())
    if (auto* c = p->gameObject().getComponent<Canvas>()) found = c;
  return found;
}

// Anchors (0, 1) in a parent spanning (-960, -540) to (960, 540) with an anchoredPosition of (10,
// -10) give the point (-950, 530).
glm::vec2 RectTransform::pivotInParent(const UiRect& parent) const {
  glm::vec2 span = parent.size();
  glm::vec2 lo = parent.min + span * anchorMin;
  glm::vec2 hi = parent.min + span * anchorMax;
  return lo + (hi - lo) * pivot + anchoredPosition;
}

RectTransform::Layout RectTransform::parentLayout() const {
  if (RectTransform* p = parentRect()) return p->layout();
  return Layout{UiFrame{}, UiRect{{0.0f, 0.0f}, kDefaultScreen}};
}

RectTransform::Layout RectTransform::layout() const {
  if (Canvas* c = ownRootCanvas(gameObject())) {
    float k = c->scaleFactor();
    // A 1920 x 1080 screen at scale factor 2 gives a rectangle of 960 x 540 units around its
    // centre.
    glm::vec2 half = c->screenSize / k * 0.5f;
    return Layout{UiFrame{c->screenSize * 0.5f, glm::vec2(k)}, UiRect{-half, half}};
  }
  Layout parent = parentLayout();
  // Anchors 0 to 1 across a 1920 wide parent with a sizeDelta of -20 give a width of 1900.
  glm::vec2 s = parent.rect.size() * (anchorMax - anchorMin) + sizeDelta;
  glm::vec3 scale = transform().localScale();
  UiFrame f{parent.frame.toScreen(pivotInParent(parent.rect)),
            parent.frame.scale * glm::vec2(scale.x, scale.y)};
  return Layout{f, UiRect{-s * pivot, s * (glm::vec2(1.0f) - pivot)}};
}

glm::vec2 RectTransform::size() const {
  return layout().rect.size();
}
UiRect RectTransform::rect() const {
  return layout().rect;
}
UiFrame RectTransform::frame() const {
  return layout().frame;
}

UiRect RectTransform::screenRect() const {
  Layout l = layout();
  glm::vec2 a = l.frame.toScreen(l.rect.min), b = l.frame.toScreen(l.rect.max);
  // A negative scale mirrors the rectangle; keep min below max.
  return UiRect{glm::min(a, b), glm::max(a, b)};
}

void RectTransform::setScreenPosition(glm::vec2 screen) {
  if (ownRootCanvas(gameObject())) return;
  Layout parent = parentLayout();
  if (!parent.frame.invertible()) return;
  // pivotInParent already includes anchoredPosition, so adding the difference puts the pivot on
  // the target.
  anchoredPosition += parent.frame.toLocal(screen) - pivotInParent(parent.rect);
}

bool RectTransform::screenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                       glm::vec2* local) {
  UiFrame f = rect.frame();
  if (!f.invertible()) return false;
  *local = f.toLocal(screen);
  return true;
}

void RectTransform::setSize(glm::vec2 s) {
  if (ownRootCanvas(gameObject())) return;
  sizeDelta = s - parentLayout().rect.size() * (anchorMax - anchorMin);
}

}  // namespace engine
