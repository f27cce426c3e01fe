#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

namespace uitest {

// A world with an event system and one root canvas on a screen of the given size.
struct UiWorld {
  explicit UiWorld(glm::vec2 screen = {1920, 1080}) {
    events.setScreenSize(screen);
    GameObject& o = w.createObject("canvas");
    o.addComponent<engine::RectTransform>();
    canvas = &o.addComponent<engine::Canvas>();
  }
  using GameObject = engine::GameObject;

  // A point-anchored element at the centre of `parent` (the canvas by default), with an Image.
  engine::RectTransform& element(const std::string& name, glm::vec2 pos, glm::vec2 size,
                                 engine::Transform* parent = nullptr) {
    GameObject& o = w.createObject(name, parent ? parent : &canvas->transform());
    auto& r = o.addComponent<engine::RectTransform>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    o.addComponent<engine::Image>();
    return r;
  }
  void tap(glm::vec2 at, int id = 0) {
    events.pointerDown(id, at);
    events.pointerUp(id, at);
  }

  engine::World w;
  engine::UiEventSystem& events = w.addSystem<engine::UiEventSystem>(w);
  engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
