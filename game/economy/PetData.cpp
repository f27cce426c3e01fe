/*
 * Reads the pet list from JSON, checks each member's type and range, and supplies the colour of
 * each level. Load fetches the text and hands it to Parse, which walks the document with one Obj
 * per JSON object. The first fault is thrown as a Fault and turned into the error message at the
 * end of Parse, so the readers in between need no error returns. Each Obj must have its done()
 * called after its last read, because members not yet asked for count as unknown.
 */
#include "game/economy/PetData.h"

#include <cmath>
#include <set>
#include <sstream>

#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

namespace {

using engine::json::Json;

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 4;
constexpr float kMinSize = 0.2f;
constexpr float kMaxSize = 2.0f;
// Slot index 4 loses 4 × 0.75 = 3, which would bring a rate of exactly 3 to zero; the reads below
// therefore exclude this limit itself.
constexpr float kMinRate = 3.0f;

// Thrown inside Parse and caught there; it never leaves it.
struct Fault {
  std::string message;
};

std::string kindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    // The JSON library keeps separate integer, unsigned and floating types; they all end up here.
    default:
      return "a number";
  }
}

std::string fmt(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// One JSON object being read: members taken are remembered so that leftovers (typos) are
// refused by done().
class Obj {
 public:
  // The file name and the JSON value are held by reference and must outlive this object; the path
  // is its own copy.
  Obj(const std::string& file, const Json& j, std::string path)
      : file_(file), j_(j), path_(std::move(path)) {
    if (!j.is_object()) fail("expected an object, found " + kindOf(j));
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw Fault{file_ + ": " + (path_.empty() ? std::string() : path_ + ": ") + what};
  }
  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    fail("'" + key + "' " + what);
  }
  const Json* opt(const std::string& key) {
    // Noted even when the member is absent, which does no harm since done() looks only at members
    // that exist. An explicit null counts as present and so fails the type checks instead of
    // giving the fallback.
    taken_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  const Json& req(const std::string& key) {
    const Json* m = opt(key);
    if (!m) fail("missing '" + key + "'");
    return *m;
  }
  std::string text(const std::string& key) {
    const Json& m = req(key);
    if (!m.is_string()) fail(key, "must be a string, found " + kindOf(m));
    std::string s = m.get<std::string>();
    if (s.empty()) fail(key, "must not be empty");
    return s;
  }
  double number(const Json& m, const std::string& key) {
    if (!m.is_number()) fail(key, "must be a number, found " + kindOf(m));
    double v = m.get<double>();
    if (!std::isfinite(v)) fail(key, "must be finite");
    return v;
  }
  // With openLow the lower limit itself is refused: a ratio of 0 gives "'ratio' is 0, outside (0,
  // 1e+06]".
  float range(const std::string& key, double lo, double hi, bool openLow = false) {
    double v = number(req(key), key);
    if (v < lo || v > hi || (openLow && v == lo))
      fail(key,
           "is " + fmt(v) + ", outside " + (openLow ? "(" : "[") + fmt(lo) + ", " + fmt(hi) + "]");
    return static_cast<float>(v);
  }
  // The optional form, told apart by its extra argument; the fallback is returned without a range
  // check.
  float range(const std::string& key, double lo, double hi, float fallback, bool openLow) {
    if (!j_.contains(key)) {
      taken_.insert(key);
      return fallback;
    }
    return range(key, lo, hi, openLow);
  }
  // Takes 2.0 as well as 2, since the test is on the value and not on the JSON type. The range is
  // checked before the cast, so the cast cannot overflow.
  int integer(const std::string& key, int lo, int hi) {
    double v = number(req(key), key);
    if (v != std::floor(v)) fail(key, "must be a whole number, found " + fmt(v));
    if (v < lo || v > hi)
      fail(key, "is " + fmt(v) + ", outside [" + fmt(lo) + ", " + fmt(hi) + "]");
    return static_cast<int>(v);
  }
  template <class E>
  E choice(const std::string& key, std::initializer_list<std::pair<const char*, E>> options,
           E fallback) {
    const Json* m = opt(key);
    if (!m) return fallback;
    std::string names;
    for (const auto& [name, value] : options) {
      if (m->is_string() && m->get<std::string>() == name) return value;
      // Collects the allowed names while searching, ready for the message; a value that is not a
      // string matches none and gets the same message.
      names += names.empty() ? name : std::string(", ") + name;
    }
    fail(key, "must be one of " + names);
  }
  bool flag(const std::string& key, bool fallback) {
    const Json* m = opt(key);
    if (!m) return fallback;
    if (!m->is_boolean()) fail(key, "must be true or false, found " + kindOf(*m));
    return m->get<bool>();
  }
  void done() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!taken_.count(it.key())) fail("unknown member '" + it.key() + "'");
  }

 private:
  const std::string& file_;
  const Json& j_;
  std::string path_;
  std::set<std::string> taken_;
};

PetTemplate readTemplate(const std::string& file, const Json& j, const std::string& path) {
  Obj o(file, j, path);
  PetTemplate t;
  using B = PetTemplate::Body;
  using E = PetTemplate::Ears;
  t.body = o.choice<B>("body", {{"Sphere", B::Sphere}, {"Box", B::Box}, {"Capsule", B::Capsule}},
                       B::Sphere);
  // Passing the field's own value as fallback keeps the default of PetTemplate when the member is
  // absent.
  t.size = o.range("size", kMinSize, kMaxSize, t.size, false);
  t.ears =
      o.choice<E>("ears", {{"None", E::None}, {"Pointy", E::Pointy}, {"Round", E::Round}}, E::None);
  t.tail = o.flag("tail", false);
  // Each slot back lowers both rates by 0.75; above 3 the fifth slot still follows.
  t.speed = o.range("speed", kMinRate, 100, t.speed, true);
  t.rotationSpeed = o.range("rotationSpeed", kMinRate, 100, t.rotationSpeed, true);
  o.done();
  return t;
}

}  // namespace

// Levels 1 to 4 are the ones Parse accepts; other numbers get grey.
glm::vec4 PetData::TierColor(int level) {
  switch (level) {
    case 1:
      return {0, 1, 0, 1};
    case 2:
      return {0, 1, 1, 1};
    case 3:
      return {0.64f, 0.21f, 0.93f, 1};
    case 4:
      return {1, 235 / 255.0f, 4 / 255.0f, 1};
    default:
      return {0.5f, 0.5f, 0.5f, 1};
  }
}

bool PetsData::Parse(std::string_view text, const std::string& fileName, PetsData& out,
                     std::string& error) {
  std::string why;
  auto doc = engine::json::parse(text, &why);
  if (!doc) {
    error = fileName + ": not valid JSON: " + why;
    return false;
  }
  try {
    Obj root(fileName, *doc, "");
    const Json& list = root.req("pets");
    if (!list.is_array()) root.fail("pets", "must be an array, found " + kindOf(list));
    if (list.empty()) root.fail("pets", "must hold at least one pet");
    // The root has just this one member, so it can be closed before the pets are read; list still
    // points into the parsed document.
    root.done();
    PetsData read;
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
      Obj o(fileName, list[i], "pets[" + std::to_string(i) + "]");
      PetData p;
      p.name = o.text("name");
      // The insert doubles as the duplicate test; names are compared exactly, so "Cat" and "cat"
      // may both appear.
      if (!names.insert(p.name).second) o.fail("name", "'" + p.name + "' is used twice");
      p.level = o.integer("level", kMinLevel, kMaxLevel);
      p.multiply = o.range("multiply", 0, 1000);
      p.ratio = o.range("ratio", 0, 1e6, true);
      p.icon = o.text("icon");
      p.petTemplate = readTemplate(fileName, o.req("petTemplate"),
                                   "pets[" + std::to_string(i) + "].petTemplate");
      o.done();
      read.pets.push_back(std::move(p));
    }
    // Reached only when every pet has passed, so a fault in a later entry leaves the caller's
    // earlier data whole.
    out = std::move(read);
    return true;
  } catch (const Fault& f) {
    error = f.message;
    return false;
  }
}

bool PetsData::Load(const std::filesystem::path& contentRoot, PetsData& out, std::string& error) {
  // Messages carry just the root's last folder name, as in "content/pets/pets.json", whatever full
  // path the file is opened by.
  const std::string name = contentRoot.filename().string() + "/pets/pets.json";
  std::string text;
  if (!engine::readTextFile(contentRoot / "pets" / "pets.json", text)) {
    error = name + ": cannot be read";
    return false;
  }
  return Parse(text, name, out, error);
}
