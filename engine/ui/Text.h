#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A piece of text in one colour, as the renderer draws it.
struct TextRun {
  std::string text;
  glm::vec4 color{1.0f};
  bool operator==(const TextRun&) const = default;
};

// A text label filling its RectTransform. With richText on, the string may hold colour markup:
// <color=#RRGGBB>…</color>, <color=#RRGGBBAA>…</color> or <color=name>…</color> (red, green,
// blue, white, black, yellow, cyan, magenta, orange, grey/gray, purple, brown, lime, aqua,
// fuchsia, maroon, navy, olive, silver, teal, darkblue, lightblue), nestable. A tag that is not
// well formed stays in the text as written.
class Text : public Component {
 public:
  enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
  };

  std::string text;
  glm::vec4 color{0.196f, 0.196f, 0.196f, 1.0f};  // RGBA in [0, 1]
  int fontSize = 14;                              // canvas units per line
  Alignment alignment = Alignment::UpperLeft;
  bool richText = true;
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }

  // The string cut into coloured runs (markup removed when richText). A run's alpha is its
  // markup alpha times the text's own alpha, so fades reach coloured runs too. Empty runs are
  // left out.
  std::vector<TextRun> runs() const;
  // The string with markup removed.
  std::string plainText() const;
  // Alpha to draw with: the text's alpha times the canvas groups above.
  float drawAlpha() const;

  // Parses markup on top of `base` (see the class comment).
  static std::vector<TextRun> parseMarkup(std::string_view s, glm::vec4 base);
};

}  // namespace engine
