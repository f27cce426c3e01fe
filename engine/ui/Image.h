#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

// A picture (or a plain colour when the sprite name is empty) filling its RectTransform.
// A Filled image shows the fillAmount fraction of itself: horizontally from the left (or right),
// vertically from the bottom (or top), or as a pie slice starting at 12 o'clock.
class Image : public Component {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;     // sprite name; the renderer resolves it
  glm::vec4 color{1.0f};  // RGBA in [0, 1]
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 = from the left, 1 = from the right. Vertical: 0 = from the bottom, 1 = top.
  // Radial360: 0 = start at the top; the slice grows clockwise when fillClockwise.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool raycastTarget = true;  // receives pointer events

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);  // clamped to [0, 1]
  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }

  // Sets the RectTransform's size to the sprite's size from the world's SpriteSizeTable.
  // Returns false (and changes nothing) when the size is unknown.
  bool setNativeSize();

  // Alpha to draw with: colour alpha times the canvas groups above.
  float drawAlpha() const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
