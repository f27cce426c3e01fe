#include "platform/desktop/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/util/JsonReader.h"
#include "engine/util/TextFile.h"

namespace platform {

namespace {

using engine::json::Json;

using engine::json::ObjectReader;
using engine::json::Reader;

// A number in [lo, hi].
float number(const Reader& r, const Json& j, const std::string& path, float lo, float hi) {
  const double v = r.number(j, path);
  if (v < lo || v > hi)
    r.fail(path, "must lie in [" + engine::json::numberText(lo) + ", " +
                     engine::json::numberText(hi) + "]");
  return static_cast<float>(v);
}

float number(ObjectReader& o, const std::string& key, float lo, float hi, float fallback) {
  const Json* m = o.optional(key);
  return m ? number(o.reader(), *m, o.at(key), lo, hi) : fallback;
}

// [x, y], each in [lo, hi].
glm::vec2 pair(ObjectReader& o, const std::string& key, float lo, float hi, glm::vec2 fallback) {
  const Json* m = o.optional(key);
  if (!m) return fallback;
  const std::string path = o.at(key);
  if (!m->is_array() || m->size() != 2) o.fail(key, "must be [x, y]");
  return {number(o.reader(), (*m)[0], engine::json::elementPath(path, 0), lo, hi),
          number(o.reader(), (*m)[1], engine::json::elementPath(path, 1), lo, hi)};
}

glm::vec4 hexColor(const Reader& r, const std::string& s, const std::string& path) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
  for (std::size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
  if (!ok) r.fail(path, "must be \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
  glm::vec4 c{1};
  for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k)
    c[static_cast<int>(k)] =
        static_cast<float>(hex(s[1 + 2 * k]) * 16 + hex(s[2 + 2 * k])) / 255.0f;
  return c;
}

// A colour member given as a text; a member of another kind is passed over (as it always was).
void lenientColor(ObjectReader& o, const std::string& key, glm::vec4& out) {
  const Json* m = o.optional(key);
  if (m && m->is_string()) out = hexColor(o.reader(), m->get<std::string>(), o.at(key));
}

// "#RRGGBB[AA]", or "tint", "tint*K" (darker or brighter) and "tint+K" (towards white).
UiSkin::Paint paint(const Reader& r, const Json& j, const std::string& path) {
  if (!j.is_string()) r.fail(path, "must be a colour text");
  const std::string s = j.get<std::string>();
  UiSkin::Paint p;
  if (s.rfind("tint", 0) != 0) {
    p.color = hexColor(r, s, path);
    return p;
  }
  p.tint = true;
  if (s.size() == 4) return p;
  const std::string rest = s.substr(5);
  char* end = nullptr;
  const float k = std::strtof(rest.c_str(), &end);
  if ((s[4] != '*' && s[4] != '+') || rest.empty() || !end || *end != '\0' || !std::isfinite(k) ||
      k < 0 || k > 4)
    r.fail(path, "must be \"tint\", \"tint*K\" or \"tint+K\", found \"" + s + "\"");
  if (s[4] == '*')
    p.shade = k;
  else
    p.light = std::min(k, 1.0f);
  return p;
}

UiSkin::Paint paint(ObjectReader& o, const std::string& key, const UiSkin::Paint& fallback) {
  const Json* m = o.optional(key);
  return m ? paint(o.reader(), *m, o.at(key)) : fallback;
}

UiSkin::Layer layer(ObjectReader o) {
  UiSkin::Layer l;
  const Json* shapeMember = o.optional("shape");
  const std::string shape =
      shapeMember && shapeMember->is_string() ? shapeMember->get<std::string>() : "";
  if (shape == "box") {
    l.kind = Shape::Kind::Box;
  } else if (shape == "circle") {
    l.kind = Shape::Kind::Box;
    l.radius = 1;
  } else if (shape == "star") {
    l.kind = Shape::Kind::Star;
  } else if (shape == "triangle") {
    l.kind = Shape::Kind::Triangle;
  } else {
    o.fail("shape", "must be \"box\", \"circle\", \"star\" or \"triangle\"");
  }
  l.at = pair(o, "at", -2, 2, l.at);
  l.size = pair(o, "size", 0, 4, l.size);
  l.radius = number(o, "radius", 0, 1, l.radius);
  l.rotation = number(o, "rotate", -360, 360, l.rotation);
  if (!o.has("color")) o.fail("needs a 'color'");
  l.fill = paint(o, "color", l.fill);
  l.gradient = o.has("to");
  l.to = paint(o, "to", l.fill);
  l.border = number(o, "border", 0, 1, l.border);
  l.borderPaint = paint(o, "borderColor", l.borderPaint);
  if (o.has("repeat")) l.repeat = static_cast<int>(number(o, "repeat", 1, 24, 1));
  l.inner = number(o, "inner", 0.1f, 1, l.inner);
  o.done();
  return l;
}

UiSkin::Style style(ObjectReader& o, UiSkin::Style s) {
  s.box = o.boolean("box", s.box);
  s.radius = number(o, "radius", 0, 1000, s.radius);
  s.round = o.boolean("round", s.round);
  s.border = number(o, "border", 0, 200, s.border);
  s.borderPaint = paint(o, "borderColor", s.borderPaint);
  s.gradient = number(o, "gradient", 0, 1, s.gradient);
  if (const Json* sh = o.optional("shadow")) {
    if (sh->is_boolean() && !sh->get<bool>()) {
      s.shadow = false;
    } else {
      ObjectReader so = o.object("shadow");
      s.shadow = true;
      s.shadowOffset = pair(so, "offset", -200, 200, s.shadowOffset);
      s.shadowBlur = number(so, "blur", 0, 200, s.shadowBlur);
      const Json* color = so.optional("color");
      if (!color || !color->is_string()) so.fail("needs a 'color'");
      s.shadowColor = hexColor(o.reader(), color->get<std::string>(), so.at("color"));
      so.done();
    }
  }
  if (const Json* color = o.optional("color")) {
    if (!color->is_string()) o.fail("color", "must be a colour text");
    s.recolor = true;
    s.color = hexColor(o.reader(), color->get<std::string>(), o.at("color"));
  }
  if (const Json* icon = o.optional("icon")) {
    if (!icon->is_string()) o.fail("icon", "must be an icon's name");
    s.icons = {UiSkin::Placed{icon->get<std::string>(), {0, 0}, 1, false}};
  }
  if (const Json* icons = o.optional("icons")) {
    if (!icons->is_array()) o.fail("icons", "must be a list");
    s.icons.clear();
    o.each("icons", true, [&](const Json& entry, const std::string& path) {
      ObjectReader p(o.reader(), entry, path);
      UiSkin::Placed placed;
      const Json* name = p.optional("icon");
      if (!name || !name->is_string()) p.fail("needs an 'icon'");
      placed.icon = name->get<std::string>();
      placed.at = pair(p, "at", -2, 2, placed.at);
      placed.size = number(p, "size", 0, 4, placed.size);
      p.done();
      s.icons.push_back(placed);
    });
  }
  if (o.has("stretch")) {
    const bool stretch = o.boolean("stretch");
    for (UiSkin::Placed& p : s.icons) p.stretch = stretch;
  }
  if (o.has("press")) {
    ObjectReader press = o.object("press");
    s.pressShade = number(press, "shade", 0, 2, s.pressShade);
    s.pressSink = number(press, "sink", 0, 100, s.pressSink);
    press.done();
  }
  if (o.has("disabled")) {
    ObjectReader disabled = o.object("disabled");
    s.disabledGrey = number(disabled, "grey", 0, 1, s.disabledGrey);
    s.disabledAlpha = number(disabled, "alpha", 0, 1, s.disabledAlpha);
    disabled.done();
  }
  return s;
}

void readTextLook(ObjectReader t, UiSkin::TextLook& look) {
  look.outline = number(t, "outline", 0, 0.3f, look.outline);
  lenientColor(t, "outlineColor", look.outlineColor);
  look.shadow = pair(t, "shadow", -0.5f, 0.5f, look.shadow);
  lenientColor(t, "shadowColor", look.shadowColor);
  look.lightAbove = number(t, "lightAbove", 0, 1, look.lightAbove);
  t.done();
}

// The icons by name, each a list of shapes.
std::map<std::string, std::vector<UiSkin::Layer>> iconsOf(ObjectReader& root) {
  std::map<std::string, std::vector<UiSkin::Layer>> out;
  const Json* icons = root.optional("icons");
  if (!icons) return out;
  if (!icons->is_object()) root.fail("icons", "must be an object of icon names");
  for (auto it = icons->begin(); it != icons->end(); ++it) {
    const std::string at = root.at("icons") + "." + it.key();
    if (!it->is_array() || it->empty()) root.reader().fail(at, "must be a list of shapes");
    std::vector<UiSkin::Layer> layers;
    for (std::size_t k = 0; k < it->size(); ++k)
      layers.push_back(
          layer(ObjectReader(root.reader(), (*it)[k], engine::json::elementPath(at, k))));
    out[it.key()] = std::move(layers);
  }
  return out;
}

// The named styles sprites may start from; a style names no other.
std::map<std::string, UiSkin::Style> stylesOf(ObjectReader& root) {
  std::map<std::string, UiSkin::Style> out;
  const Json* styles = root.optional("styles");
  if (!styles) return out;
  if (!styles->is_object()) root.fail("styles", "must be an object of style names");
  for (auto it = styles->begin(); it != styles->end(); ++it) {
    ObjectReader o(root.reader(), *it, root.at("styles") + "." + it.key());
    if (o.has("style")) o.fail("a style cannot name another");
    UiSkin::Style base;
    base.box = true;
    out[it.key()] = style(o, base);
    o.done();
  }
  return out;
}

// The sprites by name, each from its named style (or a plain box) with its own members on top.
std::map<std::string, UiSkin::Style> spritesOf(ObjectReader& root,
                                               const std::map<std::string, UiSkin::Style>& bases) {
  const Json* sprites = root.optional("sprites");
  if (!sprites || !sprites->is_object()) root.fail("needs 'sprites', an object of sprite names");
  std::map<std::string, UiSkin::Style> out;
  for (auto it = sprites->begin(); it != sprites->end(); ++it) {
    ObjectReader o(root.reader(), *it, root.at("sprites") + "." + it.key());
    UiSkin::Style base;
    base.box = true;
    if (const Json* name = o.optional("style")) {
      if (!name->is_string() || !bases.count(name->get<std::string>()))
        o.fail("style", "names no style in 'styles'");
      base = bases.at(name->get<std::string>());
    }
    out[it.key()] = style(o, base);
    o.done();
  }
  return out;
}

}  // namespace

// Shade is applied and clamped first, then light. A tint channel of 0.5 becomes 0.3 with
// "tint*0.6" and 0.75 with "tint+0.5". Alpha is only multiplied, never shaded.
glm::vec4 UiSkin::Paint::resolve(glm::vec4 tintColor, float alpha) const {
  glm::vec4 c = tint ? tintColor : color;
  glm::vec3 rgb = glm::clamp(glm::vec3(c) * shade, glm::vec3(0), glm::vec3(1));
  rgb = glm::mix(rgb, glm::vec3(1), light);
  return {rgb, c.a * alpha};
}

// An unreadable file returns before parse runs, so the skin loaded earlier stays in use.
bool UiSkin::load(const std::string& path, std::string* error) {
  std::string text;
  if (!engine::readTextFile(path, text)) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  return parse(text, path, error);
}

bool UiSkin::parse(const std::string& text, const std::string& where, std::string* error) {
  sprites_.clear();
  prefixes_.clear();
  icons_.clear();
  text_ = {};
  std::string why;
  const bool ok = engine::json::readDocument(
      text, where,
      [this](const Reader& r, const Json& doc) {
        ObjectReader root(r, doc, "");
        if (root.has("text")) readTextLook(root.object("text"), text_);
        icons_ = iconsOf(root);
        const std::map<std::string, Style> bases = stylesOf(root);
        sprites_ = spritesOf(root, bases);
        root.done();
        for (const auto& [name, s] : sprites_) {
          for (const Placed& p : s.icons)
            if (!icons_.count(p.icon))
              r.fail(root.at("sprites") + "." + name, "icon '" + p.icon + "' is not in 'icons'");
          if (!name.empty() && name.back() == '*')
            prefixes_.emplace_back(name.substr(0, name.size() - 1), &s);
        }
        std::stable_sort(prefixes_.begin(), prefixes_.end(), [](const auto& a, const auto& b) {
          return a.first.size() > b.first.size();
        });
      },
      why);
  if (!ok) {
    sprites_.clear();
    prefixes_.clear();
    icons_.clear();
    if (error) *error = why;
  }
  return ok;
}

// An exact entry beats any prefix. Null means the skin says nothing about this sprite; other
// results last until the next parse.
const UiSkin::Style* UiSkin::find(const std::string& sprite) const {
  if (sprite.empty()) return nullptr;
  if (auto it = sprites_.find(sprite); it != sprites_.end()) return &it->second;
  for (const auto& [prefix, s] : prefixes_)
    if (sprite.compare(0, prefix.size(), prefix) == 0) return s;
  return nullptr;
}

const std::vector<UiSkin::Layer>* UiSkin::icon(const std::string& name) const {
  auto it = icons_.find(name);
  return it == icons_.end() ? nullptr : &it->second;
}

void UiSkin::drawIcon(Canvas2D& canvas, const std::string& name, glm::vec2 center, glm::vec2 half,
                      glm::vec4 tint, float alpha) const {
  const std::vector<Layer>* layers = icon(name);
  // An unknown icon or a box without area draws nothing.
  if (!layers || half.x <= 0 || half.y <= 0) return;
  for (const Layer& l : *layers) {
    for (int k = 0; k < l.repeat; ++k) {
      // Copies are spread over a full turn: repeat 4 gives 0, 90, 180 and 270 degrees.
      const float turn = 6.2831853f * static_cast<float>(k) / static_cast<float>(l.repeat);
      // Scaled to pixels before turning, so the copies keep one distance from the centre even in a
      // box that is not square.
      const glm::vec2 at = l.at * half;
      const float c = std::cos(turn), s = std::sin(turn);
      Shape sh;
      sh.kind = l.kind;
      sh.center = center + glm::vec2(at.x * c - at.y * s, at.x * s + at.y * c);
      // size spans the icon's square from -1 to 1, so 2 fills the box: 2 * half * 0.5 is half.
      sh.half = l.size * half * 0.5f;
      sh.rotation = turn + glm::radians(l.rotation);
      // Corners scale with this shape, but the border below scales with the whole icon, so equal
      // shares give equal borders on large and small shapes. With half 20 and size (1, 0.5),
      // radius 1 gives 5 pixels and border 0.1 gives 2.
      sh.radii = glm::vec4(l.radius * std::min(sh.half.x, sh.half.y));
      sh.top = l.fill.resolve(tint, alpha);
      sh.bottom = l.gradient ? l.to.resolve(tint, alpha) : sh.top;
      sh.border = l.border * std::min(half.x, half.y);
      sh.borderColor = l.borderPaint.resolve(tint, alpha);
      sh.inner = l.inner;
      canvas.shape(sh);
    }
  }
}

}  // namespace platform
