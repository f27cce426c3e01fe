#include "platform/desktop/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

namespace platform {

namespace {

using engine::json::Json;

struct Fault {
  std::string what;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw Fault{where + ": " + what};
}

void only(const Json& j, const std::string& where, std::initializer_list<const char*> keys) {
  if (!j.is_object()) fail(where, "must be an object");
  const std::set<std::string> known(keys.begin(), keys.end());
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.count(it.key())) fail(where, "unknown member '" + it.key() + "'");
}

float number(const Json& j, const std::string& where, const char* key, float lo, float hi) {
  if (!j.is_number()) fail(where, std::string("'") + key + "' must be a number");
  const double v = j.get<double>();
  if (!std::isfinite(v) || v < lo || v > hi)
    fail(where, std::string("'") + key + "' must lie in [" + std::to_string(lo) + ", " +
                    std::to_string(hi) + "]");
  return static_cast<float>(v);
}

glm::vec2 pair(const Json& j, const std::string& where, const char* key, float lo, float hi) {
  if (!j.is_array() || j.size() != 2) fail(where, std::string("'") + key + "' must be [x, y]");
  return {number(j[0], where, key, lo, hi), number(j[1], where, key, lo, hi)};
}

bool flag(const Json& j, const std::string& where, const char* key) {
  if (!j.is_boolean()) fail(where, std::string("'") + key + "' must be true or false");
  return j.get<bool>();
}

glm::vec4 hexColor(const std::string& s, const std::string& where, const char* key) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
  for (std::size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
  if (!ok)
    fail(where,
         std::string("'") + key + "' must be \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
  glm::vec4 c{1};
  for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k)
    c[static_cast<int>(k)] =
        static_cast<float>(hex(s[1 + 2 * k]) * 16 + hex(s[2 + 2 * k])) / 255.0f;
  return c;
}

// "#RRGGBB[AA]", or "tint", "tint*K" (darker or brighter) and "tint+K" (towards white).
UiSkin::Paint paint(const Json& j, const std::string& where, const char* key) {
  if (!j.is_string()) fail(where, std::string("'") + key + "' must be a colour text");
  const std::string s = j.get<std::string>();
  UiSkin::Paint p;
  if (s.rfind("tint", 0) != 0) {
    p.color = hexColor(s, where, key);
    return p;
  }
  p.tint = true;
  if (s.size() == 4) return p;
  const std::string rest = s.substr(5);
  char* end = nullptr;
  const float k = std::strtof(rest.c_str(), &end);
  if ((s[4] != '*' && s[4] != '+') || rest.empty() || !end || *end != '\0' || !std::isfinite(k) ||
      k < 0 || k > 4)
    fail(where, std::string("'") + key + "' must be \"tint\", \"tint*K\" or \"tint+K\", found \"" +
                    s + "\"");
  if (s[4] == '*')
    p.shade = k;
  else
    p.light = std::min(k, 1.0f);
  return p;
}

UiSkin::Layer layer(const Json& j, const std::string& where) {
  only(j, where,
       {"shape", "at", "size", "radius", "rotate", "color", "to", "border", "borderColor", "repeat",
        "inner"});
  UiSkin::Layer l;
  const std::string shape =
      j.contains("shape") && j["shape"].is_string() ? j["shape"].get<std::string>() : "";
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
    fail(where, "'shape' must be \"box\", \"circle\", \"star\" or \"triangle\"");
  }
  if (j.contains("at")) l.at = pair(j["at"], where, "at", -2, 2);
  if (j.contains("size")) l.size = pair(j["size"], where, "size", 0, 4);
  if (j.contains("radius")) l.radius = number(j["radius"], where, "radius", 0, 1);
  if (j.contains("rotate")) l.rotation = number(j["rotate"], where, "rotate", -360, 360);
  if (!j.contains("color")) fail(where, "needs a 'color'");
  l.fill = paint(j["color"], where, "color");
  l.to = l.fill;
  if (j.contains("to")) {
    l.to = paint(j["to"], where, "to");
    l.gradient = true;
  }
  if (j.contains("border")) l.border = number(j["border"], where, "border", 0, 1);
  if (j.contains("borderColor")) l.borderPaint = paint(j["borderColor"], where, "borderColor");
  if (j.contains("repeat"))
    l.repeat = static_cast<int>(number(j["repeat"], where, "repeat", 1, 24));
  if (j.contains("inner")) l.inner = number(j["inner"], where, "inner", 0.1f, 1);
  return l;
}

UiSkin::Style style(const Json& j, const std::string& where, UiSkin::Style s) {
  only(j, where,
       {"style", "box", "radius", "round", "border", "borderColor", "gradient", "shadow", "color",
        "icon", "icons", "stretch", "press", "disabled"});
  if (j.contains("box")) s.box = flag(j["box"], where, "box");
  if (j.contains("radius")) s.radius = number(j["radius"], where, "radius", 0, 1000);
  if (j.contains("round")) s.round = flag(j["round"], where, "round");
  if (j.contains("border")) s.border = number(j["border"], where, "border", 0, 200);
  if (j.contains("borderColor")) s.borderPaint = paint(j["borderColor"], where, "borderColor");
  if (j.contains("gradient")) s.gradient = number(j["gradient"], where, "gradient", 0, 1);
  if (j.contains("shadow")) {
    const Json& sh = j["shadow"];
    if (sh.is_boolean() && !sh.get<bool>()) {
      s.shadow = false;
    } else {
      only(sh, where + " shadow", {"offset", "blur", "color"});
      s.shadow = true;
      if (sh.contains("offset"))
        s.shadowOffset = pair(sh["offset"], where, "shadow.offset", -200, 200);
      if (sh.contains("blur")) s.shadowBlur = number(sh["blur"], where, "shadow.blur", 0, 200);
      if (!sh.contains("color") || !sh["color"].is_string())
        fail(where, "'shadow' needs a 'color'");
      s.shadowColor = hexColor(sh["color"].get<std::string>(), where, "shadow.color");
    }
  }
  if (j.contains("color")) {
    if (!j["color"].is_string()) fail(where, "'color' must be a colour text");
    s.recolor = true;
    s.color = hexColor(j["color"].get<std::string>(), where, "color");
  }
  if (j.contains("icon")) {
    if (!j["icon"].is_string()) fail(where, "'icon' must be an icon's name");
    s.icons = {UiSkin::Placed{j["icon"].get<std::string>(), {0, 0}, 1, false}};
  }
  if (j.contains("icons")) {
    if (!j["icons"].is_array()) fail(where, "'icons' must be a list");
    s.icons.clear();
    for (const Json& p : j["icons"]) {
      only(p, where + " icons", {"icon", "at", "size"});
      UiSkin::Placed placed;
      if (!p.contains("icon") || !p["icon"].is_string())
        fail(where, "each of 'icons' needs an 'icon'");
      placed.icon = p["icon"].get<std::string>();
      if (p.contains("at")) placed.at = pair(p["at"], where, "icons.at", -2, 2);
      if (p.contains("size")) placed.size = number(p["size"], where, "icons.size", 0, 4);
      s.icons.push_back(placed);
    }
  }
  if (j.contains("stretch")) {
    const bool stretch = flag(j["stretch"], where, "stretch");
    for (UiSkin::Placed& p : s.icons) p.stretch = stretch;
  }
  if (j.contains("press")) {
    only(j["press"], where + " press", {"shade", "sink"});
    if (j["press"].contains("shade"))
      s.pressShade = number(j["press"]["shade"], where, "press.shade", 0, 2);
    if (j["press"].contains("sink"))
      s.pressSink = number(j["press"]["sink"], where, "press.sink", 0, 100);
  }
  if (j.contains("disabled")) {
    only(j["disabled"], where + " disabled", {"grey", "alpha"});
    if (j["disabled"].contains("grey"))
      s.disabledGrey = number(j["disabled"]["grey"], where, "disabled.grey", 0, 1);
    if (j["disabled"].contains("alpha"))
      s.disabledAlpha = number(j["disabled"]["alpha"], where, "disabled.alpha", 0, 1);
  }
  return s;
}

// The text look: outline, shadow and the lightness above which runs are outlined.
void readTextLook(const Json& t, const std::string& where, UiSkin::TextLook& look) {
  only(t, where, {"outline", "outlineColor", "shadow", "shadowColor", "lightAbove"});
  if (t.contains("outline")) look.outline = number(t["outline"], where, "outline", 0, 0.3f);
  if (t.contains("outlineColor") && t["outlineColor"].is_string())
    look.outlineColor = hexColor(t["outlineColor"].get<std::string>(), where, "outlineColor");
  if (t.contains("shadow")) look.shadow = pair(t["shadow"], where, "shadow", -0.5f, 0.5f);
  if (t.contains("shadowColor") && t["shadowColor"].is_string())
    look.shadowColor = hexColor(t["shadowColor"].get<std::string>(), where, "shadowColor");
  if (t.contains("lightAbove"))
    look.lightAbove = number(t["lightAbove"], where, "lightAbove", 0, 1);
}

// The icons by name, each a list of shapes.
std::map<std::string, std::vector<UiSkin::Layer>> iconsOf(const Json& icons,
                                                          const std::string& where) {
  if (!icons.is_object()) fail(where, "'icons' must be an object of icon names");
  std::map<std::string, std::vector<UiSkin::Layer>> out;
  for (auto it = icons.begin(); it != icons.end(); ++it) {
    const std::string at = where + ": icon '" + it.key() + "'";
    if (!it->is_array() || it->empty()) fail(at, "must be a list of shapes");
    std::vector<UiSkin::Layer> layers;
    for (std::size_t k = 0; k < it->size(); ++k)
      layers.push_back(layer((*it)[k], at + " shape " + std::to_string(k)));
    out[it.key()] = std::move(layers);
  }
  return out;
}

// The named styles sprites may start from; a style names no other.
std::map<std::string, UiSkin::Style> stylesOf(const Json& styles, const std::string& where) {
  if (!styles.is_object()) fail(where, "'styles' must be an object of style names");
  std::map<std::string, UiSkin::Style> out;
  for (auto it = styles.begin(); it != styles.end(); ++it) {
    UiSkin::Style base;
    base.box = true;
    if (it->contains("style"))
      fail(where + ": style '" + it.key() + "'", "a style cannot name another");
    out[it.key()] = style(*it, where + ": style '" + it.key() + "'", base);
  }
  return out;
}

// The sprites by name, each from its named style (or a plain box) with its own members on top.
std::map<std::string, UiSkin::Style> spritesOf(const Json& j, const std::string& where,
                                               const std::map<std::string, UiSkin::Style>& bases) {
  if (!j.contains("sprites") || !j["sprites"].is_object())
    fail(where, "needs 'sprites', an object of sprite names");
  std::map<std::string, UiSkin::Style> out;
  for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
    const std::string at = where + ": sprite '" + it.key() + "'";
    if (!it->is_object()) fail(at, "must be an object");
    UiSkin::Style base;
    base.box = true;
    if (it->contains("style")) {
      const Json& name = (*it)["style"];
      if (!name.is_string() || !bases.count(name.get<std::string>()))
        fail(at, "'style' names no style in 'styles'");
      base = bases.at(name.get<std::string>());
    }
    out[it.key()] = style(*it, at, base);
  }
  return out;
}

}  // namespace

glm::vec4 UiSkin::Paint::resolve(glm::vec4 tintColor, float alpha) const {
  glm::vec4 c = tint ? tintColor : color;
  glm::vec3 rgb = glm::clamp(glm::vec3(c) * shade, glm::vec3(0), glm::vec3(1));
  rgb = glm::mix(rgb, glm::vec3(1), light);
  return {rgb, c.a * alpha};
}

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
  auto doc = engine::json::parse(text, &why);
  if (!doc) {
    if (error) *error = where + ": not JSON: " + why;
    return false;
  }
  try {
    const Json& j = *doc;
    only(j, where, {"text", "styles", "sprites", "icons"});
    if (j.contains("text")) readTextLook(j["text"], where + ": text", text_);
    if (j.contains("icons")) icons_ = iconsOf(j["icons"], where);
    std::map<std::string, Style> bases;
    if (j.contains("styles")) bases = stylesOf(j["styles"], where);
    sprites_ = spritesOf(j, where, bases);
    for (const auto& [name, s] : sprites_) {
      for (const Placed& p : s.icons)
        if (!icons_.count(p.icon))
          fail(where + ": sprite '" + name + "'", "icon '" + p.icon + "' is not in 'icons'");
      if (!name.empty() && name.back() == '*')
        prefixes_.emplace_back(name.substr(0, name.size() - 1), &s);
    }
    std::stable_sort(prefixes_.begin(), prefixes_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  } catch (const Fault& f) {
    sprites_.clear();
    prefixes_.clear();
    icons_.clear();
    if (error) *error = f.what;
    return false;
  }
  return true;
}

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
  if (!layers || half.x <= 0 || half.y <= 0) return;
  for (const Layer& l : *layers) {
    for (int k = 0; k < l.repeat; ++k) {
      const float turn = 6.2831853f * static_cast<float>(k) / static_cast<float>(l.repeat);
      const glm::vec2 at = l.at * half;
      const float c = std::cos(turn), s = std::sin(turn);
      Shape sh;
      sh.kind = l.kind;
      sh.center = center + glm::vec2(at.x * c - at.y * s, at.x * s + at.y * c);
      sh.half = l.size * half * 0.5f;
      sh.rotation = turn + glm::radians(l.rotation);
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
