/*
 * Turns pointer presses, moves and releases into calls on handler components. Each pointer that is
 * down has an entry in pointers_, made by pointerDown, updated by pointerMove and removed by
 * pointerUp; moves and releases for an id without an entry are ignored. Handlers may call back
 * into the system or destroy objects, so events are passed as copies, entries are looked up again
 * after a delivery, and objectDestroyed clears the stored targets.
 */
#include "engine/ui/UiEventSystem.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {

bool receives(const Component& c) {
  return !c.destroyed() && c.isActiveAndEnabled();
}

// Components of `o` that implement H and may receive events now.
template <class H>
std::vector<H*> handlersOn(const GameObject& o) {
  // Collected before any call, so a handler that adds components does not disturb the loop over
  // them.
  std::vector<H*> out;
  for (auto& c : o.components())
    if (receives(*c))
      if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  return out;
}

// The nearest object from `from` upwards with a handler of kind H.
template <class H>
GameObject* findHandler(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    if (!handlersOn<H>(t->gameObject()).empty()) return &t->gameObject();
  return nullptr;
}

template <class H, class F>
void execute(GameObject* target, F&& f) {
  if (!target || target->destroyed()) return;
  for (H* h : handlersOn<H>(*target)) f(*h);
}

bool isRaycastTarget(const GameObject& o) {
  for (auto* i : o.getComponents<Image>())
    if (i->enabled() && i->raycastTarget) return true;
  for (auto* t : o.getComponents<Text>())
    if (t->enabled() && t->raycastTarget) return true;
  return false;
}

bool passesRays(const GameObject& o) {
  for (auto* g : o.getComponents<CanvasGroup>())
    if (g->enabled() && !g->blocksRaycasts) return true;
  return false;
}

GameObject* hitIn(Transform& t, glm::vec2 p) {
  GameObject& o = t.gameObject();
  if (!o.activeInHierarchy() || o.destroyed() || passesRays(o)) return nullptr;
  const auto& children = t.children();
  // Backwards, because the last child is drawn last and lies on top. Children come before the
  // object's own rectangle is tested, so a child reaching outside its parent can still be hit.
  for (std::size_t i = children.size(); i-- > 0;)
    if (GameObject* hit = hitIn(*children[i], p)) return hit;
  if (auto* r = o.getComponent<RectTransform>();
      r && isRaycastTarget(o) && r->screenRect().contains(p))
    return &o;
  return nullptr;
}

}  // namespace

UiEventSystem::UiEventSystem(World& world) : world_(world) {}

GameObject* UiEventSystem::hitTest(glm::vec2 screen, bool* deliverable) const {
  auto canvases = UiTree::rootCanvases(world_);
  for (std::size_t i = canvases.size(); i-- > 0;)
    if (GameObject* hit = hitIn(canvases[i]->transform(), screen)) {
      *deliverable = CanvasGroup::effectiveInteractable(*hit);
      return hit;
    }
  *deliverable = false;
  return nullptr;
}

GameObject* UiEventSystem::raycast(glm::vec2 screen) const {
  bool deliverable = false;
  GameObject* hit = hitTest(screen, &deliverable);
  return deliverable ? hit : nullptr;
}

void UiEventSystem::pointerDown(int pointerId, glm::vec2 screen) {
  if (pointers_.count(pointerId)) pointerUp(pointerId, screen);  // a release we never heard of
  Pointer p;
  p.event.pointerId = pointerId;
  p.event.position = screen;
  p.event.pressPosition = screen;
  p.event.hit = raycast(screen);
  GameObject* down = findHandler<PointerDownHandler>(p.event.hit);
  // Without a down handler the click handler owns the press, so it can still be matched for a
  // click on release.
  p.press = down ? down : findHandler<PointerClickHandler>(p.event.hit);
  p.drag = findHandler<DragHandler>(p.event.hit);
  PointerEvent e = p.event;
  // Stored before the delivery, so that a handler may release this pointer at once.
  pointers_[pointerId] = p;
  execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void UiEventSystem::pointerMove(int pointerId, glm::vec2 screen) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  // Measured from the last recorded position, also while the threshold holds the drag back, so the
  // first drag event carries the last step only: a press at x = 0 and moves to 6 and 12 give a
  // delta of 6.
  p.event.delta = screen - p.event.position;
  if (p.event.delta == glm::vec2(0.0f)) return;
  p.event.position = screen;
  p.event.hit = raycast(screen);
  if (!p.drag) return;
  if (!p.event.dragging) {
    bool threshold = true;
    // One handler opting out is enough to drop the threshold for the object.
    for (DragHandler* h : handlersOn<DragHandler>(*p.drag))
      threshold = threshold && h->useDragThreshold();
    glm::vec2 moved = screen - p.event.pressPosition;
    // Squared lengths save a root: with a threshold of 10, a move of (6, 8) gives 100 and starts
    // the drag, while (6, 7) gives 85 and does not.
    if (threshold && glm::dot(moved, moved) < dragThreshold * dragThreshold) return;
    p.event.dragging = true;
    PointerEvent e = p.event;
    execute<BeginDragHandler>(p.drag, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
  }
  // Handlers may have released this pointer meanwhile: look it up again after each delivery.
  it = pointers_.find(pointerId);
  // A begin handler may have released and pressed again under the same id; the new press is not
  // dragging and must not get this move.
  if (it == pointers_.end() || !it->second.event.dragging) return;
  if (it->second.press && it->second.press != it->second.drag) {
    GameObject* press = it->second.press;
    // Cleared before the call, so that a later release does not send a second pointer-up.
    it->second.press = nullptr;
    it->second.eligibleForClick = false;
    PointerEvent e = it->second.event;
    execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
  }
  PointerEvent e = it->second.event;
  execute<DragHandler>(it->second.drag, [&](DragHandler& h) { h.onDrag(e); });
}

void UiEventSystem::pointerUp(int pointerId, glm::vec2 screen) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  pointers_.erase(it);  // handlers may press again
  p.event.delta = screen - p.event.position;
  p.event.position = screen;
  p.event.hit = raycast(screen);
  const PointerEvent e = p.event;
  // Found before any handler runs, so what the pointer-up handlers change does not alter the click
  // target.
  GameObject* clickNow = findHandler<PointerClickHandler>(e.hit);
  if (p.press) {
    execute<PointerUpHandler>(p.press, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (p.eligibleForClick && p.press == clickNow)
      execute<PointerClickHandler>(p.press, [&](PointerClickHandler& h) { h.onPointerClick(e); });
  }
  if (e.dragging && p.drag)
    execute<EndDragHandler>(p.drag, [&](EndDragHandler& h) { h.onEndDrag(e); });
}

void UiEventSystem::releaseAll() {
  // pointerUp erases entries, so the ids and positions are copied first.
  std::vector<std::pair<int, glm::vec2>> down;
  for (auto& [id, p] : pointers_) down.emplace_back(id, p.event.position);
  for (auto [id, at] : down) pointerUp(id, at);
}

void UiEventSystem::setScreenSize(glm::vec2 size) {
  // Hosts call this every frame; canvases made later take the size when they wake.
  if (size == screenSize_) return;
  screenSize_ = size;
  for (Canvas* c : world_.findObjectsOfType<Canvas>(true)) c->screenSize = size;
}

void UiEventSystem::objectDestroyed(GameObject& object) {
  for (auto& [id, p] : pointers_) {
    if (p.press == &object) p.press = nullptr;
    if (p.drag == &object) p.drag = nullptr;
  }
}

}  // namespace engine
