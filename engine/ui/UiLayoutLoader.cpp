#include "engine/ui/UiLayoutLoader.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

namespace engine {

namespace {

using json::Json;

// Thrown while reading; caught by build() and never let out.
struct Fault {
  std::string message;
};

struct CanvasSpec {
  int sortOrder = 0;
  float match = 0.5f;
};
struct GroupSpec {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
struct ImageSpec {
  std::string sprite;
  glm::vec4 color{1.0f};
  Image::Type type = Image::Type::Simple;
  Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;
  bool raycastTarget = true;
};
struct TextSpec {
  std::string text;
  std::optional<glm::vec4> color;
  int fontSize = 14;
  Text::Alignment alignment = Text::Alignment::UpperLeft;
  bool richText = true;
  bool raycastTarget = true;
};

struct ButtonSpec {
  bool interactable = true;
};
struct JoystickSpec {
  std::string handle;  // a descendant's name, or empty
  float handleRange = 1;
  float deadZone = 0;
};

struct ElementSpec {
  std::string name;
  bool active = true;
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  glm::vec2 position{0.0f}, size{100.0f}, scale{1.0f};
  std::optional<CanvasSpec> canvas;
  std::optional<GroupSpec> group;
  std::optional<ImageSpec> image;
  std::optional<TextSpec> text;
  std::optional<ButtonSpec> button;
  std::optional<JoystickSpec> joystick;
  std::vector<ElementSpec> children;
};

bool holds(const std::vector<ElementSpec>& list, const std::string& name) {
  for (const ElementSpec& e : list)
    if (e.name == name || holds(e.children, name)) return true;
  return false;
}

std::string kindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

std::string fmt(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

struct Preset {
  const char* name;
  glm::vec2 point;
};
constexpr Preset kPresets[] = {
    {"Center", {0.5f, 0.5f}},   {"Top", {0.5f, 1.0f}},        {"Bottom", {0.5f, 0.0f}},
    {"Left", {0.0f, 0.5f}},     {"Right", {1.0f, 0.5f}},      {"TopLeft", {0.0f, 1.0f}},
    {"TopRight", {1.0f, 1.0f}}, {"BottomLeft", {0.0f, 0.0f}}, {"BottomRight", {1.0f, 0.0f}},
};

template <class E>
struct Named {
  const char* name;
  E value;
};
constexpr Named<Image::Type> kImageTypes[] = {{"Simple", Image::Type::Simple},
                                              {"Filled", Image::Type::Filled}};
constexpr Named<Image::FillMethod> kFillMethods[] = {{"Horizontal", Image::FillMethod::Horizontal},
                                                     {"Vertical", Image::FillMethod::Vertical},
                                                     {"Radial360", Image::FillMethod::Radial360}};
constexpr Named<Text::Alignment> kAlignments[] = {
    {"UpperLeft", Text::Alignment::UpperLeft},       {"UpperCenter", Text::Alignment::UpperCenter},
    {"UpperRight", Text::Alignment::UpperRight},     {"MiddleLeft", Text::Alignment::MiddleLeft},
    {"MiddleCenter", Text::Alignment::MiddleCenter}, {"MiddleRight", Text::Alignment::MiddleRight},
    {"LowerLeft", Text::Alignment::LowerLeft},       {"LowerCenter", Text::Alignment::LowerCenter},
    {"LowerRight", Text::Alignment::LowerRight}};

// Reads one document; every fault throws with the file and the place in the message.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw Fault{file_ + ": " + where + ": " + what};
  }

  glm::vec2 reference;

  std::vector<ElementSpec> document(const Json& doc) {
    const std::string where = "layout";
    if (!doc.is_object()) fail(where, "expected an object, found " + kindOf(doc));
    only(doc, where, {"reference", "elements"});
    auto ref = doc.find("reference");
    if (ref == doc.end()) fail(where, "missing 'reference'");
    reference = vec2(*ref, where, "reference");
    if (!(reference.x > 0 && reference.y > 0))
      fail(where,
           "'reference' must be positive, found " + fmt(reference.x) + " x " + fmt(reference.y));
    auto elements = doc.find("elements");
    if (elements == doc.end()) fail(where, "missing 'elements'");
    return list(*elements, where, "", 1);
  }

 private:
  std::vector<ElementSpec> list(const Json& j, const std::string& where, const std::string& parent,
                                int depth) {
    if (!j.is_array())
      fail(where, "'" + std::string(parent.empty() ? "elements" : "children") +
                      "' must be an array, found " + kindOf(j));
    if (depth > UiLayoutLoader::kMaxDepth)
      fail(where,
           "elements nest deeper than " + std::to_string(UiLayoutLoader::kMaxDepth) + " levels");
    std::vector<ElementSpec> out;
    for (std::size_t i = 0; i < j.size(); ++i) out.push_back(element(j[i], i, parent, depth));
    return out;
  }

  ElementSpec element(const Json& j, std::size_t index, const std::string& parent, int depth) {
    std::string where =
        "element #" + std::to_string(index + 1) +
        (parent.empty() ? std::string(" of 'elements'") : " under '" + parent + "'");
    if (!j.is_object()) fail(where, "expected an object, found " + kindOf(j));
    ElementSpec e;
    auto n = j.find("name");
    if (n == j.end()) fail(where, "missing 'name'");
    if (!n->is_string()) fail(where, "'name' must be a text, found " + kindOf(*n));
    e.name = n->get<std::string>();
    if (e.name.empty()) fail(where, "'name' is empty");
    where = "element '" + e.name + "'";
    if (!names_.insert(e.name).second) fail(where, "the name is used twice");
    only(j, where,
         {"name", "active", "anchor", "anchorMin", "anchorMax", "pivot", "position", "size",
          "scale", "canvas", "group", "image", "text", "button", "joystick", "children"});

    if (auto a = j.find("anchor"); a != j.end()) {
      if (j.contains("anchorMin") || j.contains("anchorMax"))
        fail(where, "give either 'anchor' or 'anchorMin'/'anchorMax', not both");
      std::string p = text(*a, where, "anchor");
      if (p == "Stretch") {
        e.anchorMin = glm::vec2(0.0f);
        e.anchorMax = glm::vec2(1.0f);
        e.size = glm::vec2(0.0f);
      } else {
        bool found = false;
        for (const auto& preset : kPresets)
          if (p == preset.name) {
            e.anchorMin = e.anchorMax = e.pivot = preset.point;
            found = true;
          }
        if (!found) fail(where, "'anchor' \"" + p + "\" is not a preset");
      }
    }
    if (auto a = j.find("anchorMin"); a != j.end()) e.anchorMin = unit2(*a, where, "anchorMin");
    if (auto a = j.find("anchorMax"); a != j.end()) e.anchorMax = unit2(*a, where, "anchorMax");
    if (e.anchorMin.x > e.anchorMax.x || e.anchorMin.y > e.anchorMax.y)
      fail(where, "'anchorMin' lies beyond 'anchorMax'");
    if (auto a = j.find("pivot"); a != j.end()) e.pivot = unit2(*a, where, "pivot");
    if (auto a = j.find("position"); a != j.end()) e.position = vec2(*a, where, "position");
    if (auto a = j.find("size"); a != j.end()) e.size = vec2(*a, where, "size");
    if (auto a = j.find("scale"); a != j.end()) e.scale = vec2(*a, where, "scale");
    if (auto a = j.find("active"); a != j.end()) e.active = boolean(*a, where, "active");

    if (auto a = j.find("canvas"); a != j.end()) {
      if (depth != 1) fail(where, "'canvas' is only for top-level elements");
      e.canvas = canvas(*a, where);
    }
    if (auto a = j.find("group"); a != j.end()) e.group = group(*a, where);
    if (j.contains("image") && j.contains("text"))
      fail(where, "an element holds either 'image' or 'text', not both");
    if (auto a = j.find("image"); a != j.end()) e.image = image(*a, where);
    if (auto a = j.find("text"); a != j.end()) e.text = textPart(*a, where);
    if (auto a = j.find("button"); a != j.end()) e.button = button(*a, where);
    if (auto a = j.find("joystick"); a != j.end()) e.joystick = joystick(*a, where);
    if (auto a = j.find("children"); a != j.end()) e.children = list(*a, where, e.name, depth + 1);
    if (e.joystick && !e.joystick->handle.empty() && !holds(e.children, e.joystick->handle))
      fail(where, "'joystick.handle' names '" + e.joystick->handle +
                      "', which is not inside this element");
    return e;
  }

  CanvasSpec canvas(const Json& j, const std::string& where) {
    object(j, where, "canvas");
    only(j, where, {"sortOrder", "matchWidthOrHeight"}, "canvas");
    CanvasSpec c;
    if (auto a = j.find("sortOrder"); a != j.end())
      c.sortOrder = integer(*a, where, "canvas.sortOrder");
    if (auto a = j.find("matchWidthOrHeight"); a != j.end())
      c.match = unit(*a, where, "canvas.matchWidthOrHeight");
    return c;
  }

  GroupSpec group(const Json& j, const std::string& where) {
    object(j, where, "group");
    only(j, where, {"alpha", "interactable", "blocksRaycasts"}, "group");
    GroupSpec g;
    if (auto a = j.find("alpha"); a != j.end()) g.alpha = unit(*a, where, "group.alpha");
    if (auto a = j.find("interactable"); a != j.end())
      g.interactable = boolean(*a, where, "group.interactable");
    if (auto a = j.find("blocksRaycasts"); a != j.end())
      g.blocksRaycasts = boolean(*a, where, "group.blocksRaycasts");
    return g;
  }

  ImageSpec image(const Json& j, const std::string& where) {
    object(j, where, "image");
    only(j, where,
         {"sprite", "color", "type", "fillMethod", "fillOrigin", "fillClockwise", "fillAmount",
          "preserveAspect", "raycastTarget"},
         "image");
    ImageSpec s;
    if (auto a = j.find("sprite"); a != j.end()) s.sprite = text(*a, where, "image.sprite");
    if (auto a = j.find("color"); a != j.end()) s.color = color(*a, where, "image.color");
    if (auto a = j.find("type"); a != j.end()) s.type = pick(*a, where, "image.type", kImageTypes);
    if (auto a = j.find("fillMethod"); a != j.end())
      s.fillMethod = pick(*a, where, "image.fillMethod", kFillMethods);
    if (auto a = j.find("fillOrigin"); a != j.end()) {
      s.fillOrigin = integer(*a, where, "image.fillOrigin");
      if (s.fillOrigin < 0 || s.fillOrigin > 3)
        fail(where, "'image.fillOrigin' must be 0 to 3, found " + std::to_string(s.fillOrigin));
    }
    if (auto a = j.find("fillClockwise"); a != j.end())
      s.fillClockwise = boolean(*a, where, "image.fillClockwise");
    if (auto a = j.find("fillAmount"); a != j.end())
      s.fillAmount = unit(*a, where, "image.fillAmount");
    if (auto a = j.find("preserveAspect"); a != j.end())
      s.preserveAspect = boolean(*a, where, "image.preserveAspect");
    if (auto a = j.find("raycastTarget"); a != j.end())
      s.raycastTarget = boolean(*a, where, "image.raycastTarget");
    return s;
  }

  ButtonSpec button(const Json& j, const std::string& where) {
    object(j, where, "button");
    only(j, where, {"interactable"}, "button");
    ButtonSpec b;
    if (auto a = j.find("interactable"); a != j.end())
      b.interactable = boolean(*a, where, "button.interactable");
    return b;
  }

  JoystickSpec joystick(const Json& j, const std::string& where) {
    object(j, where, "joystick");
    only(j, where, {"handle", "handleRange", "deadZone"}, "joystick");
    JoystickSpec s;
    if (auto a = j.find("handle"); a != j.end()) s.handle = text(*a, where, "joystick.handle");
    if (auto a = j.find("handleRange"); a != j.end())
      s.handleRange = unit(*a, where, "joystick.handleRange");
    if (auto a = j.find("deadZone"); a != j.end()) {
      s.deadZone = unit(*a, where, "joystick.deadZone");
      if (s.deadZone >= 1) fail(where, "'joystick.deadZone' must be below 1");
    }
    return s;
  }

  TextSpec textPart(const Json& j, const std::string& where) {
    object(j, where, "text");
    only(j, where, {"text", "color", "fontSize", "alignment", "richText", "raycastTarget"}, "text");
    TextSpec s;
    if (auto a = j.find("text"); a != j.end()) s.text = text(*a, where, "text.text");
    if (auto a = j.find("color"); a != j.end()) s.color = color(*a, where, "text.color");
    if (auto a = j.find("fontSize"); a != j.end()) {
      s.fontSize = integer(*a, where, "text.fontSize");
      if (s.fontSize <= 0)
        fail(where, "'text.fontSize' must be above 0, found " + std::to_string(s.fontSize));
    }
    if (auto a = j.find("alignment"); a != j.end())
      s.alignment = pick(*a, where, "text.alignment", kAlignments);
    if (auto a = j.find("richText"); a != j.end()) s.richText = boolean(*a, where, "text.richText");
    if (auto a = j.find("raycastTarget"); a != j.end())
      s.raycastTarget = boolean(*a, where, "text.raycastTarget");
    return s;
  }

  // --- values ---

  void object(const Json& j, const std::string& where, const std::string& key) const {
    if (!j.is_object()) fail(where, "'" + key + "' must be an object, found " + kindOf(j));
  }
  void only(const Json& j, const std::string& where, std::initializer_list<const char*> allowed,
            const std::string& part = {}) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* a : allowed) known = known || it.key() == a;
      if (!known)
        fail(where, "unknown member '" + (part.empty() ? it.key() : part + "." + it.key()) + "'");
    }
  }
  double number(const Json& j, const std::string& where, const std::string& key) const {
    if (!j.is_number()) fail(where, "'" + key + "' must be a number, found " + kindOf(j));
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e7)
      fail(where, "'" + key + "' is out of range: " + fmt(v));
    return v;
  }
  float unit(const Json& j, const std::string& where, const std::string& key) const {
    double v = number(j, where, key);
    if (v < 0 || v > 1) fail(where, "'" + key + "' must lie in [0, 1], found " + fmt(v));
    return static_cast<float>(v);
  }
  int integer(const Json& j, const std::string& where, const std::string& key) const {
    double v = number(j, where, key);
    if (v != std::floor(v)) fail(where, "'" + key + "' must be a whole number, found " + fmt(v));
    return static_cast<int>(v);
  }
  bool boolean(const Json& j, const std::string& where, const std::string& key) const {
    if (!j.is_boolean()) fail(where, "'" + key + "' must be true or false, found " + kindOf(j));
    return j.get<bool>();
  }
  std::string text(const Json& j, const std::string& where, const std::string& key) const {
    if (!j.is_string()) fail(where, "'" + key + "' must be a text, found " + kindOf(j));
    return j.get<std::string>();
  }
  glm::vec2 vec2(const Json& j, const std::string& where, const std::string& key) const {
    if (!j.is_array() || j.size() != 2)
      fail(where, "'" + key + "' must be [x, y], found " +
                      (j.is_array() ? "an array of " + std::to_string(j.size()) : kindOf(j)));
    return {static_cast<float>(number(j[0], where, key)),
            static_cast<float>(number(j[1], where, key))};
  }
  glm::vec2 unit2(const Json& j, const std::string& where, const std::string& key) const {
    glm::vec2 v = vec2(j, where, key);
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1)
      fail(where, "'" + key + "' must lie in [0, 1], found [" + fmt(v.x) + ", " + fmt(v.y) + "]");
    return v;
  }
  glm::vec4 color(const Json& j, const std::string& where, const std::string& key) const {
    std::string s = text(j, where, key);
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (std::size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
    if (!ok) fail(where, "'" + key + "' must be \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
    glm::vec4 c{1.0f};
    for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k)
      c[static_cast<int>(k)] =
          static_cast<float>(hex(s[1 + 2 * k]) * 16 + hex(s[2 + 2 * k])) / 255.0f;
    return c;
  }
  template <class E, std::size_t N>
  E pick(const Json& j, const std::string& where, const std::string& key,
         const Named<E> (&names)[N]) const {
    std::string s = text(j, where, key);
    for (const auto& n : names)
      if (s == n.name) return n.value;
    std::string known;
    for (const auto& n : names) known += (known.empty() ? "" : ", ") + std::string(n.name);
    fail(where, "'" + key + "' \"" + s + "\" is not one of " + known);
  }

  std::string file_;
  std::set<std::string> names_;
};

void buildElement(World& world, const ElementSpec& e, Transform* parent, glm::vec2 reference,
                  std::vector<std::pair<std::string, GameObject*>>& order) {
  GameObject& o = world.createObject(e.name, parent);
  // Inactive while components are added, so nothing wakes half-built.
  o.setActive(false);
  o.transform().setLocalScale({e.scale.x, e.scale.y, 1.0f});
  auto& r = o.addComponent<RectTransform>();
  r.anchorMin = e.anchorMin;
  r.anchorMax = e.anchorMax;
  r.pivot = e.pivot;
  r.anchoredPosition = e.position;
  r.sizeDelta = e.size;
  if (e.canvas) {
    auto& c = o.addComponent<Canvas>();
    c.referenceResolution = reference;
    c.sortOrder = e.canvas->sortOrder;
    c.matchWidthOrHeight = e.canvas->match;
  }
  if (e.group) {
    auto& g = o.addComponent<CanvasGroup>();
    g.setAlpha(e.group->alpha);
    g.interactable = e.group->interactable;
    g.blocksRaycasts = e.group->blocksRaycasts;
  }
  if (e.image) {
    auto& i = o.addComponent<Image>();
    i.sprite = e.image->sprite;
    i.color = e.image->color;
    i.type = e.image->type;
    i.fillMethod = e.image->fillMethod;
    i.fillOrigin = e.image->fillOrigin;
    i.fillClockwise = e.image->fillClockwise;
    i.setFillAmount(e.image->fillAmount);
    i.preserveAspect = e.image->preserveAspect;
    i.raycastTarget = e.image->raycastTarget;
  }
  if (e.text) {
    auto& t = o.addComponent<Text>();
    t.text = e.text->text;
    if (e.text->color) t.color = *e.text->color;
    t.fontSize = e.text->fontSize;
    t.alignment = e.text->alignment;
    t.richText = e.text->richText;
    t.raycastTarget = e.text->raycastTarget;
  }
  if (e.button) o.addComponent<Button>().interactable = e.button->interactable;
  order.emplace_back(e.name, &o);
  for (const ElementSpec& c : e.children) buildElement(world, c, &o.transform(), reference, order);
  if (e.joystick) {
    auto& stick = o.addComponent<Joystick>();
    stick.handleRange = e.joystick->handleRange;
    stick.deadZone = e.joystick->deadZone;
    if (!e.joystick->handle.empty())
      if (Transform* h = o.transform().find(e.joystick->handle))
        stick.handle = h->gameObject().getComponent<RectTransform>();
  }
  o.setActive(e.active);
}

}  // namespace

GameObject* UiLayout::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

GameObject* UiLayoutBinder::object(std::string_view name) {
  GameObject* o = layout_.find(name);
  if (!o) fault(name, "missing");
  return o;
}

void UiLayoutBinder::fault(std::string_view name, const std::string& what) {
  faults_.push_back(layout_.file() + ": element '" + std::string(name) + "': " + what);
}

std::string UiLayoutBinder::message() const {
  std::string out;
  for (const auto& f : faults_) out += (out.empty() ? "" : "\n") + f;
  return out;
}

bool UiLayoutLoader::loadFile(World& world, const std::filesystem::path& path, Transform* parent,
                              UiLayout& out, std::string& error, const std::string& fileName) {
  const std::string name = fileName.empty() ? path.string() : fileName;
  std::string text;
  if (!readTextFile(path, text)) {
    error = name + ": cannot be read";
    return false;
  }
  return build(world, text, name, parent, out, error);
}

bool UiLayoutLoader::build(World& world, std::string_view text, const std::string& fileName,
                           Transform* parent, UiLayout& out, std::string& error) {
  std::string parseError;
  auto doc = json::parse(text, &parseError);
  if (!doc) {
    error = fileName + ": not JSON: " + parseError;
    return false;
  }
  Reader reader(fileName);
  std::vector<ElementSpec> roots;
  try {
    roots = reader.document(*doc);
    if (parent) {
      Canvas* canvas = nullptr;
      for (Transform* p = parent; p; p = p->parent())
        if (auto* c = p->gameObject().getComponent<Canvas>()) canvas = c;
      if (canvas && canvas->referenceResolution != reader.reference)
        reader.fail("layout", "made for " + fmt(reader.reference.x) + " x " +
                                  fmt(reader.reference.y) + " but the canvas is " +
                                  fmt(canvas->referenceResolution.x) + " x " +
                                  fmt(canvas->referenceResolution.y));
      for (const ElementSpec& e : roots)
        if (e.canvas && canvas) reader.fail("element '" + e.name + "'", "'canvas' inside a canvas");
    }
  } catch (const Fault& f) {
    error = f.message;
    return false;
  }

  UiLayout built;
  built.file_ = fileName;
  built.reference_ = reader.reference;
  for (const ElementSpec& e : roots) {
    std::size_t first = built.order_.size();
    buildElement(world, e, parent, reader.reference, built.order_);
    built.roots_.push_back(built.order_[first].second);
  }
  for (const auto& [name, object] : built.order_) built.byName_[name] = object;
  out = std::move(built);
  return true;
}

}  // namespace engine
