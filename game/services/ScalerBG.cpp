/*
 * Sizes the image from the canvas height, then enlarges it through the transform's scale on wide
 * screens. Nothing is changed when the image, its rectangle or the canvas rectangle is missing.
 */
#include "game/services/ScalerBG.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSizeTable.h"
#include "engine/ui/UiEventSystem.h"

void ScalerBG::start() {
  auto* image = gameObject().getComponent<engine::Image>();
  auto* rect = gameObject().getComponent<engine::RectTransform>();
  auto* canvasRect = canvas ? canvas->gameObject().getComponent<engine::RectTransform>() : nullptr;
  if (!image || !rect || !canvasRect) {
    world().log().warning("ScalerBG on " + gameObject().name() +
                          ": needs an image, its rectangle and a canvas");
    return;
  }
  const float h = canvasRect->size().y;
  const auto* sprites = world().service<engine::SpriteSizeTable>();
  const auto sprite = sprites ? sprites->find(image->sprite) : std::nullopt;
  // Without the sprite's size the image keeps its own proportions.
  const glm::vec2 own = rect->size();
  // A positive height is required before dividing; with no usable size the image becomes square. A
  // 1920 x 1080 sprite on a canvas 1080 high becomes 1920 wide.
  const float ratio = sprite && sprite->y > 0 ? sprite->x / sprite->y
                      : own.y > 0             ? own.x / own.y
                                              : 1.0f;
  rect->setSize({h * ratio, h});
  glm::vec2 screen = canvas->screenSize;
  if (auto* events = world().system<engine::UiEventSystem>()) screen = events->screenSize();
  // Written as a negation so that a NaN height is turned away too.
  if (!(screen.y > 0)) return;
  // A 2400 x 1080 screen has the ratio 2.222, giving a scale of 1.25; at 16:9 or narrower the
  // scale is not touched.
  const float a = (screen.x / screen.y) / 1.7777778f;
  if (a > 1) transform().setLocalScale({a, a, 1});
}
