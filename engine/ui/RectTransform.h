#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

// The rectangle of a UI element, placed inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle ([0,1]²; anchorMin == anchorMax pins the
// element to one point, different anchors stretch it). anchoredPosition is the pivot's offset
// from the anchor reference point (the anchors' rectangle at the pivot's fraction), sizeDelta is
// the size beyond the anchors' rectangle, pivot the fraction of the own rectangle that sits at
// that point and that scale grows from. All in canvas units (reference pixels, before the
// canvas's scale factor). Local scale comes from the object's Transform (x, y); rotation is not
// used by the UI.
//
// The parent is the nearest ancestor with a RectTransform. A root canvas's element covers the
// whole screen and ignores its own fields; an element with no parent element and no canvas is
// placed in the screen rectangle at scale 1.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};
  glm::vec2 pivot{0.5f};

  // Size in canvas units (anchors' span of the parent plus sizeDelta).
  glm::vec2 size() const;
  // The own rectangle in local units, relative to the pivot (min = -size * pivot).
  UiRect rect() const;
  // Local space to screen pixels, through the parent chain.
  UiFrame frame() const;
  // The rectangle on screen, in pixels.
  UiRect screenRect() const;
  // The pivot on screen, in pixels (the element's "world position" for UI moves).
  glm::vec2 screenPosition() const { return frame().origin; }
  // Moves the element so that its pivot lands on `screen` (changes anchoredPosition only).
  void setScreenPosition(glm::vec2 screen);

  // Nearest ancestor element, or null at the top of the tree.
  RectTransform* parentRect() const;
  // The root canvas above (or on) this element, or null.
  Canvas* rootCanvas() const;

  // The screen point in this element's local units (relative to its pivot); false, leaving
  // `local` alone, when the element has collapsed to a zero scale.
  static bool screenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                 glm::vec2* local);
  // True when the screen point lies in the element's screen rectangle.
  bool containsScreenPoint(glm::vec2 screen) const { return screenRect().contains(screen); }

  // Sets the anchors, anchoredPosition and sizeDelta at once; answers this element.
  RectTransform& place(glm::vec2 min, glm::vec2 max, glm::vec2 position, glm::vec2 delta) {
    anchorMin = min;
    anchorMax = max;
    anchoredPosition = position;
    sizeDelta = delta;
    return *this;
  }
  // Sets sizeDelta so that size() becomes `size` under the current anchors.
  void setSize(glm::vec2 size);

 private:
  struct Layout {
    UiFrame frame;
    UiRect rect;
  };
  // Own frame and local rectangle, in one walk up the parent chain.
  Layout layout() const;
  // Frame and local rectangle this element is placed in.
  Layout parentLayout() const;
  // Pivot position in the parent's local units, given the parent's rectangle.
  glm::vec2 pivotInParent(const UiRect& parentRect) const;
};

}  // namespace engine
