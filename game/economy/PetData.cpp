#include "game/economy/PetData.h"

#include <set>

#include "engine/util/JsonReader.h"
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

using engine::json::ObjectReader;
using engine::json::Reader;

std::string fmt(double v) {
  return engine::json::numberText(v);
}

std::string nonEmptyText(ObjectReader& o, const std::string& key) {
  std::string s = o.text(key);
  if (s.empty()) o.fail(key, "must not be empty");
  return s;
}

double inRange(ObjectReader& o, const std::string& key, double lo, double hi, bool openLow) {
  const double v = o.reader().number(o.required(key), o.at(key));
  if (v < lo || v > hi || (openLow && v == lo))
    o.fail(key,
           "is " + fmt(v) + ", outside " + (openLow ? "(" : "[") + fmt(lo) + ", " + fmt(hi) + "]");
  return v;
}

float range(ObjectReader& o, const std::string& key, double lo, double hi, bool openLow = false) {
  return static_cast<float>(inRange(o, key, lo, hi, openLow));
}

float range(ObjectReader& o, const std::string& key, double lo, double hi, float fallback,
            bool openLow) {
  return o.has(key) ? range(o, key, lo, hi, openLow) : fallback;
}

int integer(ObjectReader& o, const std::string& key, int lo, int hi) {
  const int v = o.integer(key);
  if (v < lo || v > hi)
    o.fail(key, "is " + fmt(v) + ", outside [" + fmt(lo) + ", " + fmt(hi) + "]");
  return v;
}

template <class E>
E choice(ObjectReader& o, const std::string& key,
         std::initializer_list<std::pair<const char*, E>> options, E fallback) {
  const Json* m = o.optional(key);
  if (!m) return fallback;
  std::string names;
  for (const auto& [name, value] : options) {
    if (m->is_string() && m->get<std::string>() == name) return value;
    names += names.empty() ? name : std::string(", ") + name;
  }
  o.fail(key, "must be one of " + names);
}

PetTemplate readTemplate(ObjectReader o) {
  PetTemplate t;
  using B = PetTemplate::Body;
  using E = PetTemplate::Ears;
  t.body = choice<B>(o, "body", {{"Sphere", B::Sphere}, {"Box", B::Box}, {"Capsule", B::Capsule}},
                     B::Sphere);
  t.size = range(o, "size", kMinSize, kMaxSize, t.size, false);
  t.ears = choice<E>(o, "ears", {{"None", E::None}, {"Pointy", E::Pointy}, {"Round", E::Round}},
                     E::None);
  t.tail = o.boolean("tail", false);
  // Each slot back lowers both rates by 0.75; above 3 the fifth slot still follows.
  t.speed = range(o, "speed", kMinRate, 100, t.speed, true);
  t.rotationSpeed = range(o, "rotationSpeed", kMinRate, 100, t.rotationSpeed, true);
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
  PetsData read;
  const bool ok = engine::json::readDocument(
      text, fileName,
      [&](const Reader& r, const Json& doc) {
        ObjectReader root(r, doc, "");
        const Json& list = r.array(root.required("pets"), "pets");
        if (list.empty()) root.fail("pets", "must hold at least one pet");
        root.done();
        std::set<std::string> names;
        root.each("pets", true, [&](const Json& entry, const std::string& path) {
          ObjectReader o(r, entry, path);
          PetData p;
          p.name = nonEmptyText(o, "name");
          if (!names.insert(p.name).second) o.fail("name", "'" + p.name + "' is used twice");
          p.level = integer(o, "level", kMinLevel, kMaxLevel);
          p.multiply = range(o, "multiply", 0, 1000);
          p.ratio = range(o, "ratio", 0, 1e6, true);
          p.icon = nonEmptyText(o, "icon");
          p.petTemplate = readTemplate(o.object("petTemplate"));
          o.done();
          read.pets.push_back(std::move(p));
        });
      },
      error);
  if (ok) out = std::move(read);
  return ok;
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
