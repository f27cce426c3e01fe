#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/Canvas2D.h"

namespace platform {

// How the UI renderer dresses images by their sprite name: rounded boxes with borders,
// gradients and drop shadows, pressed and disabled looks for buttons, icons built from shapes,
// and the outline and shadow of light texts. Read from a JSON file (content/ui/skin.json);
// lengths in the 1920 x 1080 reference layout's pixels unless said otherwise.
class UiSkin {
 public:
  // A colour fixed in the file or taken from the image's own (its tint), shaded.
  struct Paint {
    bool tint = false;
    glm::vec4 color{1};
    float shade = 1;  // rgb times this
    float light = 0;  // then mixed towards white by this share
    glm::vec4 resolve(glm::vec4 tintColor, float alpha) const;
  };
  // One shape of an icon, in the icon's square from -1 to 1 (y down).
  struct Layer {
    Shape::Kind kind = Shape::Kind::Box;
    glm::vec2 at{0}, size{2};
    float radius = 0;    // corner share of the shorter half side, 0..1 (1 for circles)
    float rotation = 0;  // degrees, clockwise
    Paint fill, to;      // top and bottom colours
    bool gradient = false;
    float border = 0;  // share of the icon's half size
    Paint borderPaint;
    int repeat = 1;  // copies turned evenly about the icon's centre
    float inner = 0.45f;
  };
  struct Placed {
    std::string icon;
    glm::vec2 at{0};       // centre, as a share of the element from its centre to its edges (-1..1)
    float size = 1;        // side as a share of the element's shorter side
    bool stretch = false;  // drawn over the element's whole box instead of a square
  };
  struct Style {
    bool box = false;
    float radius = 0;
    bool round = false;  // corners of half the shorter side: a pill or a circle
    float border = 0;
    Paint borderPaint{true, glm::vec4(1), 0.6f, 0};
    float gradient = 0;  // top lighter and bottom darker by this share
    bool shadow = false;
    glm::vec2 shadowOffset{0};
    float shadowBlur = 0;
    glm::vec4 shadowColor{0};
    bool recolor = false;  // `color` replaces the image's colour, its alpha kept
    glm::vec4 color{1};
    std::vector<Placed> icons;
    float pressShade = 0.82f, pressSink = 6;
    float disabledGrey = 0.8f, disabledAlpha = 0.6f;
  };
  struct TextLook {
    float outline = 0;  // share of the font size
    glm::vec4 outlineColor{0};
    glm::vec2 shadow{0};  // shares of the font size
    glm::vec4 shadowColor{0};
    float lightAbove = 0.5f;  // only texts brighter than this get them
  };

  // False with the file, the entry and the fault in `error`.
  bool load(const std::string& path, std::string* error);
  // Parses a skin from text; `where` names it in errors.
  bool parse(const std::string& text, const std::string& where, std::string* error);

  // The style of a sprite: its own entry, else the longest "prefix*" entry that matches.
  const Style* find(const std::string& sprite) const;
  const std::vector<Layer>* icon(const std::string& name) const;
  const TextLook& text() const { return text_; }
  bool empty() const { return sprites_.empty(); }

  // Draws icon `name` over the box of half size `half` centred at `center` (a square for
  // icons that keep their shape).
  void drawIcon(Canvas2D& canvas, const std::string& name, glm::vec2 center, glm::vec2 half,
                glm::vec4 tint, float alpha) const;

 private:
  std::map<std::string, Style> sprites_;
  std::vector<std::pair<std::string, const Style*>> prefixes_;  // longest first
  std::map<std::string, std::vector<Layer>> icons_;
  TextLook text_;
};

}  // namespace platform
