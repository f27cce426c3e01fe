/*
 * Builds a tree of UI objects from a JSON layout in two steps. LayoutReader first turns the whole
 * document into ElementSpec values and checks names, ranges and nesting, where the first fault
 * ends the reading; only then does buildElement create objects in the World from those values. A
 * layout with a fault thus leaves the World and the caller's UiLayout as they were. The finished
 * layout keeps its elements in file order and by name, and UiLayoutBinder gathers the faults of
 * code that looks elements up there.
 */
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
#include "engine/util/JsonReader.h"
#include "engine/util/TextFile.h"

namespace engine {

namespace {

using json::Json;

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
  // Empty keeps the colour that Text starts with, which is not the white an image defaults to.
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

// One element as read, before any object exists. The defaults are those of RectTransform, so a
// member left out of the file acts like an untouched field. A vector of the struct's own type is
// allowed while the struct is still incomplete.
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

// Searches the list and all levels below it, depth first.
bool holds(const std::vector<ElementSpec>& list, const std::string& name) {
  for (const ElementSpec& e : list)
    if (e.name == name || holds(e.children, name)) return true;
  return false;
}

std::string fmt(double v) {
  return json::numberText(v);
}

struct Preset {
  const char* name;
  glm::vec2 point;
};
// Each point serves as both anchors and the pivot; y grows upwards, so 1 is the top.
constexpr Preset kPresets[] = {
    {"Center", {0.5f, 0.5f}},   {"Top", {0.5f, 1.0f}},        {"Bottom", {0.5f, 0.0f}},
    {"Left", {0.0f, 0.5f}},     {"Right", {1.0f, 0.5f}},      {"TopLeft", {0.0f, 1.0f}},
    {"TopRight", {1.0f, 1.0f}}, {"BottomLeft", {0.0f, 0.0f}}, {"BottomRight", {1.0f, 0.0f}},
};

// Pairs a spelling in the file with its enum value; pick() searches tables of these.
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

// Reads one document; every fault throws a json::ReadFault naming the member's path.
class LayoutReader {
 public:
  explicit LayoutReader(const json::Reader& reader) : r_(reader) {}

  // Set by document(); build() compares it with the canvas above the parent and hands it to new
  // canvases.
  glm::vec2 reference{0.0f};

  std::vector<ElementSpec> document(const Json& doc) {
    json::ObjectReader o(r_, doc, "");
    reference = vec2(o.required("reference"), o.at("reference"));
    // Written as a negated test so that a NaN would fail as well.
    if (!(reference.x > 0 && reference.y > 0))
      o.fail("reference", "must be positive, found " + fmt(reference.x) + " x " + fmt(reference.y));
    std::vector<ElementSpec> out = list(o.required("elements"), o.at("elements"), 1);
    o.done();
    return out;
  }

 private:
  // Reads an array of elements and, through element(), their children. depth is 1 for the top
  // level and grows by one per level. It is tested before any entry is read, so even an empty
  // array one level too deep is a fault; this also bounds the recursion in holds() and
  // buildElement().
  std::vector<ElementSpec> list(const Json& j, const std::string& path, int depth) {
    r_.array(j, path);
    if (depth > UiLayoutLoader::kMaxDepth)
      r_.fail(path,
              "elements nest deeper than " + std::to_string(UiLayoutLoader::kMaxDepth) + " levels");
    std::vector<ElementSpec> out;
    for (std::size_t i = 0; i < j.size(); ++i)
      out.push_back(element(j[i], json::elementPath(path, i), depth));
    return out;
  }

  // Reads one element with its whole subtree. The order matters in two places: the anchors come
  // before the size, and the children before the check of the joystick's handle.
  ElementSpec element(const Json& j, const std::string& path, int depth) {
    json::ObjectReader o(r_, j, path);
    ElementSpec e;
    e.name = o.text("name");
    if (e.name.empty()) o.fail("name", "is empty");
    // names_ spans the whole document, so a name may not return in another branch either;
    // UiLayout::find relies on a name meaning one element.
    if (!names_.insert(e.name).second) o.fail("name", "'" + e.name + "' is used twice");
    // A Stretch preset zeroes the size, so an explicit 'size' has to be read afterwards to win.
    anchors(o, e);
    if (const Json* a = o.optional("position")) e.position = vec2(*a, o.at("position"));
    if (const Json* a = o.optional("size")) e.size = vec2(*a, o.at("size"));
    if (const Json* a = o.optional("scale")) e.scale = vec2(*a, o.at("scale"));
    e.active = o.boolean("active", true);

    if (const Json* a = o.optional("canvas")) {
      // Deeper canvases stop here, which lets build() look only at the top-level elements for a
      // canvas inside a canvas.
      if (depth != 1) o.fail("canvas", "is only for top-level elements");
      e.canvas = canvas(json::ObjectReader(r_, *a, o.at("canvas")));
    }
    if (const Json* a = o.optional("group"))
      e.group = group(json::ObjectReader(r_, *a, o.at("group")));
    if (o.has("image") && o.has("text"))
      o.fail("an element holds either 'image' or 'text', not both");
    if (const Json* a = o.optional("image"))
      e.image = image(json::ObjectReader(r_, *a, o.at("image")));
    if (const Json* a = o.optional("text"))
      e.text = textPart(json::ObjectReader(r_, *a, o.at("text")));
    if (const Json* a = o.optional("button"))
      e.button = button(json::ObjectReader(r_, *a, o.at("button")));
    if (const Json* a = o.optional("joystick"))
      e.joystick = joystick(json::ObjectReader(r_, *a, o.at("joystick")));
    if (const Json* a = o.optional("children")) e.children = list(*a, o.at("children"), depth + 1);
    // Looks only below this element, so a joystick naming itself is refused too.
    if (e.joystick && !e.joystick->handle.empty() && !holds(e.children, e.joystick->handle))
      o.fail("joystick",
             "'handle' names '" + e.joystick->handle + "', which is not inside this element");
    o.done();
    return e;
  }

  // A preset ("TopLeft", "Stretch") or anchorMin/anchorMax, and the pivot.
  void anchors(json::ObjectReader& o, ElementSpec& e) {
    if (const Json* a = o.optional("anchor")) {
      if (o.has("anchorMin") || o.has("anchorMax"))
        o.fail("give either 'anchor' or 'anchorMin'/'anchorMax', not both");
      const std::string p = r_.text(*a, o.at("anchor"));
      if (p == "Stretch") {
        e.anchorMin = glm::vec2(0.0f);
        e.anchorMax = glm::vec2(1.0f);
        // With anchors 0 and 1 the size is what goes beyond the parent, so 0 fills it exactly; the
        // default of 100 would make the element 100 units larger than its parent.
        e.size = glm::vec2(0.0f);
      } else {
        bool found = false;
        for (const auto& preset : kPresets)
          if (p == preset.name) {
            // The pivot moves along, so TopLeft at position (0, 0) puts the element's top-left
            // corner on the parent's.
            e.anchorMin = e.anchorMax = e.pivot = preset.point;
            found = true;
          }
        if (!found) o.fail("anchor", "\"" + p + "\" is not a preset");
      }
    }
    // A side left out stays at 0.5: an anchorMin of [0.7, 0] alone is refused, as 0.7 lies beyond
    // 0.5.
    if (const Json* a = o.optional("anchorMin")) e.anchorMin = unit2(*a, o.at("anchorMin"));
    if (const Json* a = o.optional("anchorMax")) e.anchorMax = unit2(*a, o.at("anchorMax"));
    if (e.anchorMin.x > e.anchorMax.x || e.anchorMin.y > e.anchorMax.y)
      o.fail("'anchorMin' lies beyond 'anchorMax'");
    // Read last, so that it overrides the pivot of a preset.
    if (const Json* a = o.optional("pivot")) e.pivot = unit2(*a, o.at("pivot"));
  }

  CanvasSpec canvas(json::ObjectReader o) {
    CanvasSpec c;
    if (const Json* a = o.optional("sortOrder")) c.sortOrder = integer(*a, o.at("sortOrder"));
    if (const Json* a = o.optional("matchWidthOrHeight"))
      c.match = unit(*a, o.at("matchWidthOrHeight"));
    o.done();
    return c;
  }

  GroupSpec group(json::ObjectReader o) {
    GroupSpec g;
    if (const Json* a = o.optional("alpha")) g.alpha = unit(*a, o.at("alpha"));
    // The spec's own values are passed as fallbacks, so each default is written in one place.
    g.interactable = o.boolean("interactable", g.interactable);
    g.blocksRaycasts = o.boolean("blocksRaycasts", g.blocksRaycasts);
    o.done();
    return g;
  }

  ImageSpec image(json::ObjectReader o) {
    ImageSpec s;
    s.sprite = o.text("sprite", s.sprite);
    if (const Json* a = o.optional("color")) s.color = color(*a, o.at("color"));
    if (const Json* a = o.optional("type")) s.type = pick(*a, o.at("type"), kImageTypes);
    if (const Json* a = o.optional("fillMethod"))
      s.fillMethod = pick(*a, o.at("fillMethod"), kFillMethods);
    if (const Json* a = o.optional("fillOrigin")) {
      s.fillOrigin = integer(*a, o.at("fillOrigin"));
      if (s.fillOrigin < 0 || s.fillOrigin > 3)
        o.fail("fillOrigin", "must be 0 to 3, found " + std::to_string(s.fillOrigin));
    }
    s.fillClockwise = o.boolean("fillClockwise", s.fillClockwise);
    if (const Json* a = o.optional("fillAmount")) s.fillAmount = unit(*a, o.at("fillAmount"));
    s.preserveAspect = o.boolean("preserveAspect", s.preserveAspect);
    s.raycastTarget = o.boolean("raycastTarget", s.raycastTarget);
    o.done();
    return s;
  }

  ButtonSpec button(json::ObjectReader o) {
    ButtonSpec b;
    b.interactable = o.boolean("interactable", b.interactable);
    o.done();
    return b;
  }

  JoystickSpec joystick(json::ObjectReader o) {
    JoystickSpec s;
    s.handle = o.text("handle", s.handle);
    if (const Json* a = o.optional("handleRange")) s.handleRange = unit(*a, o.at("handleRange"));
    if (const Json* a = o.optional("deadZone")) {
      s.deadZone = unit(*a, o.at("deadZone"));
      // unit() lets 1 through, so the upper end is refused here.
      if (s.deadZone >= 1) o.fail("deadZone", "must be below 1");
    }
    o.done();
    return s;
  }

  TextSpec textPart(json::ObjectReader o) {
    TextSpec s;
    s.text = o.text("text", s.text);
    if (const Json* a = o.optional("color")) s.color = color(*a, o.at("color"));
    if (const Json* a = o.optional("fontSize")) {
      s.fontSize = integer(*a, o.at("fontSize"));
      if (s.fontSize <= 0)
        o.fail("fontSize", "must be above 0, found " + std::to_string(s.fontSize));
    }
    if (const Json* a = o.optional("alignment"))
      s.alignment = pick(*a, o.at("alignment"), kAlignments);
    s.richText = o.boolean("richText", s.richText);
    s.raycastTarget = o.boolean("raycastTarget", s.raycastTarget);
    o.done();
    return s;
  }

  // --- values ---

  // Layout sizes and places stay within +-1e7.
  double number(const Json& j, const std::string& path) const {
    const double v = r_.number(j, path);
    if (std::fabs(v) > 1e7) r_.fail(path, "is out of range: " + fmt(v));
    return v;
  }
  // Tested as a double before narrowing to float, so a value slightly above 1 cannot round into
  // the range.
  float unit(const Json& j, const std::string& path) const {
    const double v = number(j, path);
    if (v < 0 || v > 1) r_.fail(path, "must lie in [0, 1], found " + fmt(v));
    return static_cast<float>(v);
  }
  // Refuses 3.5 rather than cutting it to 3. number() has already limited the value to 1e7 either
  // way, so the cast to int cannot overflow.
  int integer(const Json& j, const std::string& path) const {
    const double v = number(j, path);
    if (v != std::floor(v)) r_.fail(path, "a whole number is needed, found " + fmt(v));
    return static_cast<int>(v);
  }
  glm::vec2 vec2(const Json& j, const std::string& path) const {
    if (!j.is_array() || j.size() != 2)
      r_.fail(path,
              "[x, y] is needed, found " +
                  (j.is_array() ? "an array of " + std::to_string(j.size()) : json::kindOf(j)));
    return {static_cast<float>(number(j[0], json::elementPath(path, 0))),
            static_cast<float>(number(j[1], json::elementPath(path, 1)))};
  }
  glm::vec2 unit2(const Json& j, const std::string& path) const {
    const glm::vec2 v = vec2(j, path);
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1)
      r_.fail(path, "must lie in [0, 1], found [" + fmt(v.x) + ", " + fmt(v.y) + "]");
    return v;
  }
  glm::vec4 color(const Json& j, const std::string& path) const {
    const std::string s = r_.text(j, path);
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (std::size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
    if (!ok) r_.fail(path, "\"#RRGGBB\" or \"#RRGGBBAA\" is needed, found \"" + s + "\"");
    glm::vec4 c{1.0f};
    // Two digits per channel: "#FF8000" runs k from 0 to 2 and gives (1, 0.502, 0) with alpha left
    // at 1; the nine-character form adds k = 3 for alpha.
    for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k)
      c[static_cast<int>(k)] =
          static_cast<float>(hex(s[1 + 2 * k]) * 16 + hex(s[2 + 2 * k])) / 255.0f;
    return c;
  }
  // Matches the spelling exactly, case included. A miss lists the table's names in the message;
  // fail() has to throw, since no value is returned after it.
  template <class E, std::size_t N>
  E pick(const Json& j, const std::string& path, const Named<E> (&names)[N]) const {
    const std::string s = r_.text(j, path);
    for (const auto& n : names)
      if (s == n.name) return n.value;
    std::string known;
    for (const auto& n : names) known += (known.empty() ? "" : ", ") + std::string(n.name);
    r_.fail(path, "\"" + s + "\" is not one of " + known);
  }

  const json::Reader& r_;
  std::set<std::string> names_;
};

// Creates the object for e and then its subtree, appending to order as it goes, so a parent stands
// before its descendants. The spec is taken as checked: ranges and names are not tested again.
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
  // Added before the children, because build() takes the first entry of each subtree as its root.
  order.emplace_back(e.name, &o);
  for (const ElementSpec& c : e.children) buildElement(world, c, &o.transform(), reference, order);
  // Comes after the children, since the handle is an object below this one and must exist to be
  // found.
  if (e.joystick) {
    auto& stick = o.addComponent<Joystick>();
    stick.handleRange = e.joystick->handleRange;
    stick.deadZone = e.joystick->deadZone;
    if (!e.joystick->handle.empty())
      if (Transform* h = o.transform().find(e.joystick->handle))
        stick.handle = h->gameObject().getComponent<RectTransform>();
  }
  // Last step, once the components and the children are complete. A child switched on here still
  // sits under an inactive parent, so the tree waits for its top element.
  o.setActive(e.active);
}

}  // namespace

GameObject* UiLayout::find(std::string_view name) const {
  // The map is keyed by std::string, so the view is copied for the lookup.
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

// Answers null after recording the fault, so callers can go on binding and gather the other
// faults; asking twice for a missing name records it twice.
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

// Reads the file and passes its text to build(). An unreadable file sets error and returns before
// anything is created; fileName, when given, replaces the path in messages and in
// UiLayout::file().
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

// Returns false with error set when the document is refused. out is assigned only at the very end
// and as a whole, so a layout it held before is replaced, not merged; the objects of that former
// layout stay in the World.
bool UiLayoutLoader::build(World& world, std::string_view text, const std::string& fileName,
                           Transform* parent, UiLayout& out, std::string& error) {
  std::vector<ElementSpec> roots;
  glm::vec2 reference{0.0f};
  // Runs inside readDocument, so the checks against the parent report their faults the same way as
  // those of LayoutReader.
  const auto read = [&](const json::Reader& r, const Json& doc) {
    LayoutReader reader(r);
    roots = reader.document(doc);
    reference = reader.reference;
    if (!parent) return;
    Canvas* canvas = nullptr;
    // Goes on to the top, so that the outermost canvas counts when several are nested.
    for (Transform* p = parent; p; p = p->parent())
      if (auto* c = p->gameObject().getComponent<Canvas>()) canvas = c;
    // Positions and sizes are in canvas units, so a layout made for 1280 x 720 would not fill a
    // 1920 x 1080 canvas as intended. Without a canvas above, any positive reference is accepted.
    if (canvas && canvas->referenceResolution != reference)
      r.fail("reference", "made for " + fmt(reference.x) + " x " + fmt(reference.y) +
                              " but the canvas is " + fmt(canvas->referenceResolution.x) + " x " +
                              fmt(canvas->referenceResolution.y));
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i].canvas && canvas)
        r.fail(json::elementPath("elements", i) + ".canvas", "a canvas inside a canvas");
  };
  if (!json::readDocument(text, fileName, read, error)) return false;

  UiLayout built;
  built.file_ = fileName;
  built.reference_ = reference;
  for (const ElementSpec& e : roots) {
    // Index of this root's own entry: if the first root has two descendants they fill 0 to 2
    // together, and the second root starts at 3.
    std::size_t first = built.order_.size();
    buildElement(world, e, parent, reference, built.order_);
    built.roots_.push_back(built.order_[first].second);
  }
  // Names are unique by now, so no entry overwrites another.
  for (const auto& [name, object] : built.order_) built.byName_[name] = object;
  out = std::move(built);
  return true;
}

}  // namespace engine
