#include "game/scene/SceneDecorations.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/util/JsonReader.h"
#include "engine/util/TextFile.h"
#include "game/gameplay/Wave.h"
#include "game/services/AutoRotateAxis.h"
#include "game/services/RotateText.h"
#include "game/services/TextureMovement.h"

namespace {

using engine::json::Json;

// Formats a range limit for an error message; %g drops trailing zeros, so -100 prints as "-100"
// rather than "-100.000000".
std::string number(float x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(x));
  return text;
}

using engine::json::ObjectReader;

// A list of N numbers, each in [lo, hi].
template <int N>
glm::vec<N, float> vec(ObjectReader& o, const std::string& key, float lo, float hi) {
  const Json& v = o.required(key);
  if (!v.is_array() || v.size() != N)
    o.fail(key, "must be a list of " + std::to_string(N) + " numbers");
  glm::vec<N, float> out;
  for (int i = 0; i < N; ++i) {
    const Json& x = v[static_cast<std::size_t>(i)];
    if (!x.is_number() || !std::isfinite(x.get<double>()) || x.get<double>() < lo ||
        x.get<double>() > hi)
      o.fail(key, "numbers from " + number(lo) + " to " + number(hi));
    out[i] = x.get<float>();
  }
  return out;
}

SceneDecorations::Spin spin(ObjectReader o) {
  SceneDecorations::Spin out;
  out.axis = vec<3>(o, "axis", -1e6f, 1e6f);
  const Json& s = o.required("speed");
  if (!s.is_number() || !std::isfinite(s.get<double>()) || std::abs(s.get<double>()) > 36000)
    o.fail("speed", "must be a number of degrees a second");
  out.speed = s.get<float>();
  o.done();
  return out;
}

engine::GameObject& child(engine::GameObject& parent, const std::string& name, glm::vec3 local) {
  auto& o = parent.world().createObject(name, &parent.transform());
  o.transform().setLocalPosition(local);
  return o;
}

void spin(engine::GameObject& o, const SceneDecorations::Spin& s) {
  auto& r = o.addComponent<AutoRotateAxis>();
  r.axis = s.axis;
  r.speed = s.speed;
}

}  // namespace

bool SceneDecorations::Parse(std::string_view text, const std::string& fileName,
                             SceneDecorations& out, std::string& error) {
  SceneDecorations d;
  const bool ok = engine::json::readDocument(
      text, fileName,
      [&d](const engine::json::Reader& r, const Json& doc) {
        ObjectReader root(r, doc, "");
        d.portal = spin(root.object("portalSpin"));
        d.egg = spin(root.object("eggSpin"));
        ObjectReader w = root.object("waterScroll");
        d.waterSpeed = vec<2>(w, "moveSpeed", -100, 100);
        d.waterDeep = vec<3>(w, "deep", 0, 1);
        d.waterCrest = vec<3>(w, "crest", 0, 1);
        w.done();
        const Json& labels = root.required("labelsFaceCamera");
        if (!labels.is_boolean()) root.fail("labelsFaceCamera", "must be true or false");
        d.labelsFaceCamera = labels.get<bool>();
        root.done();
      },
      error);
  if (ok) out = d;
  return ok;
}

bool SceneDecorations::Load(const std::filesystem::path& contentRoot, SceneDecorations& out,
                            std::string& error) {
  // Error messages carry just the root's last folder, such as "content/scene/decorations.json",
  // not the full path on disk.
  const std::string name = contentRoot.filename().string() + "/scene/decorations.json";
  std::string text;
  if (!engine::readTextFile(contentRoot / "scene" / "decorations.json", text)) {
    error = name + ": cannot be read";
    return false;
  }
  return Parse(text, name, out, error);
}

void SceneDecorations::Apply(engine::World& world) const {
  auto water = std::make_shared<engine::Material>();
  auto art = std::make_shared<engine::TextureArt>();
  art->kind = engine::TextureArt::Kind::Water;
  art->key = "scene-water";
  art->background = glm::vec4(waterDeep, 1);
  art->accent = glm::vec4(waterCrest, 1);
  water->setTexture(engine::Material::kMainTex, art);
  auto portalField = std::make_shared<engine::Material>();
  auto shimmer = std::make_shared<engine::TextureArt>();
  shimmer->kind = engine::TextureArt::Kind::Portal;
  shimmer->key = "scene-portal";
  shimmer->background = glm::vec4(0.8f, 0.8f, 0.8f, 0.85f);
  shimmer->accent = glm::vec4(1.0f);
  portalField->setTexture(engine::Material::kMainTex, shimmer);

  // Collected first: decorating adds objects.
  std::vector<engine::GameObject*> objects;
  for (const auto& o : world.objects()) objects.push_back(o.get());
  for (engine::GameObject* o : objects) {
    if (o->tag() == "Portal") {
      const auto* box = o->getComponent<engine::BoxCollider>();
      const glm::vec3 size = box ? box->size : glm::vec3(4.0f);
      glm::vec4 color(1.0f, 0.85f, 0.3f, 1);
      auto* field = o->getComponent<engine::ShapeRenderer>();
      if (field) {
        color = glm::vec4(glm::vec3(field->color), 1);
        // The field shimmers in its own colour, its bands rising.
        field->sharedMaterial = portalField;
        auto& scroll = o->addComponent<TextureMovement>();
        scroll.meshRenderer = field;
        scroll.moveSpeed = {0.25f, 0.0f};
      }
      // A gate around it: posts at the ends of its long side with round knobs, and a beam
      // across the top, in a deeper shade of its colour.
      const bool alongZ = size.z >= size.x;
      const float span = alongZ ? size.z : size.x;
      const glm::vec3 along = alongZ ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
      const glm::vec4 frame(glm::vec3(color) * 0.65f, 1);
      const float thick = 0.6f;
      for (float end : {-0.5f, 0.5f}) {
        auto& post = child(*o, "PortalPost", along * (end * span) + glm::vec3(0, thick * 0.5f, 0));
        post.addComponent<engine::ShapeRenderer>(engine::Shape::Box,
                                                 glm::vec3(thick, size.y + thick, thick), frame);
        auto& knob = child(post, "PortalKnob", {0, size.y * 0.5f + thick, 0});
        knob.addComponent<engine::ShapeRenderer>(engine::Shape::Sphere, glm::vec3(thick * 1.6f),
                                                 glm::vec4(glm::vec3(color) * 0.9f, 1));
      }
      auto& beam = child(*o, "PortalBeam", {0, size.y * 0.5f + thick * 0.5f, 0});
      beam.addComponent<engine::ShapeRenderer>(
          engine::Shape::Box, along * span + glm::vec3(thick * 0.8f) * (glm::vec3(1) - along),
          frame);
      // A coin standing over the gate, turning.
      auto& plate = child(*o, "PortalSpinner", {0, size.y * 0.5f + 1.9f, 0});
      const float side = std::min(2.2f, std::min(size.x, size.z) * 0.9f + 0.4f);
      plate.addComponent<engine::ShapeRenderer>(engine::Shape::Sphere, glm::vec3(side, side, 0.3f),
                                                color);
      spin(plate, portal);
    } else if (o->tag() == "EggSpot") {
      for (engine::Transform* c : o->transform().children()) {
        const std::string& n = c->gameObject().name();
        if (n.size() >= 4 && (n.ends_with(" Egg") || n.ends_with(" Base")))
          spin(c->gameObject(), n.ends_with(" Egg") ? egg : Spin{{0, 1, 0}, egg.speed});
      }
    }
    if (auto* wave = o->getComponent<Wave>(); wave && wave->shape) {
      wave->shape->sharedMaterial = water;
      auto& scroll = o->addComponent<TextureMovement>();
      scroll.meshRenderer = wave->shape;
      scroll.moveSpeed = waterSpeed;
    }
    if (labelsFaceCamera && o->getComponent<engine::TextMesh>() && !o->getComponent<RotateText>())
      o->addComponent<RotateText>();
  }
}
