/*
 * Holds the fill and alpha arithmetic of an image and sizes its rectangle from the sprite table.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSizeTable.h"

namespace engine {

void Image::setFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

bool Image::setNativeSize() {
  auto* table = world().service<SpriteSizeTable>();
  auto* rt = gameObject().getComponent<RectTransform>();
  // Every lookup comes before setSize, so a failure leaves the rectangle untouched.
  if (!table || !rt) return false;
  auto size = table->find(sprite);
  if (!size) return false;
  rt->setSize(*size);
  return true;
}

float Image::drawAlpha() const {
  return color.a * CanvasGroup::effectiveAlpha(gameObject());
}

}  // namespace engine
