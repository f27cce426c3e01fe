#include "game/economy/Pet.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"
#include "game/economy/PetData.h"

namespace {

constexpr float kHover = 0.25f;  // gap under the body, so the bob never sinks into the floor

// Adds one shape as a child of the given object, so it moves along with the body; returns the
// renderer so that the caller can adjust it, such as turning off its shadow.
engine::ShapeRenderer& part(engine::GameObject& parent, const char* name, engine::Shape shape,
                            glm::vec3 local, glm::vec3 size, glm::vec4 color,
                            glm::vec3 euler = glm::vec3(0.0f)) {
  auto& o = parent.world().createObject(name, &parent.transform());
  o.transform().setLocalPosition(local);
  if (euler != glm::vec3(0.0f)) o.transform().setLocalEulerAngles(euler);
  return o.addComponent<engine::ShapeRenderer>(shape, size, color);
}

}  // namespace

void Pet::Initialize(engine::Transform* t, int petId, int slot, int ins) {
  target = t;
  id = petId;
  indexSpawn = slot;
  instanceId = ins;
  // The rates are lowered from their present values, so this must run after Spawn has set them,
  // and once per follower: a second call would subtract again. Slot 4 turns a rate of 5 into 2.
  speed -= 0.75f * static_cast<float>(slot);
  rotationSpeed -= 0.75f * static_cast<float>(slot);
}

void Pet::lateUpdate() {
  // Until Initialize sets a target, or once the anchor is destroyed, the follower stays where it
  // is and its bob stops too.
  if (!target || target->gameObject().destroyed()) return;
  const auto dt = static_cast<float>(world().time().deltaTime);
  engine::Transform& self = transform();
  // The share of the gap closed this frame: rate 5 at 0.02 s closes a tenth. The upper limit keeps
  // a long frame from overshooting the anchor, the lower one keeps a negative rate from moving the
  // follower away.
  const float t = std::clamp(speed * dt, 0.0f, 1.0f);
  const glm::vec3 p = self.position();
  self.setPosition(p + (target->position() - p) * t);
  const float r = std::clamp(rotationSpeed * dt, 0.0f, 1.0f);
  self.setRotation(glm::slerp(self.rotation(), target->rotation(), r));
  if (body) {
    // Slots bob out of step, so a row of followers does not move as one.
    const double phase = world().time().time / kBobPeriod + 0.23 * indexSpawn;
    const float y = kBobHeight * static_cast<float>(std::sin(phase * 2 * M_PI));
    glm::vec3 local = body->localPosition();
    // The sine swings by kBobHeight either way, so adding it once more keeps the lowest point at
    // kHover: the height runs from 0.25 to 0.49.
    local.y = kHover + kBobHeight + y;
    body->setLocalPosition(local);
  }
}

Pet& Pet::Spawn(engine::World& world, const PetData& data, const glm::vec3& position) {
  const PetTemplate& tpl = data.petTemplate;
  auto& root = world.createObject("Pet " + data.name);
  root.transform().setPosition(position);
  auto& bodyObject = world.createObject("Body", &root.transform());
  bodyObject.transform().setLocalPosition({0, kHover + kBobHeight, 0});

  const float h = tpl.size;
  const glm::vec4 tier = PetData::TierColor(data.level);
  const glm::vec4 color = glm::vec4(glm::mix(glm::vec3(tier), glm::vec3(1.0f), 0.15f), 1);
  const glm::vec4 dark = glm::vec4(glm::vec3(tier) * 0.6f, 1);
  glm::vec3 size(h);
  engine::Shape shape = engine::Shape::Sphere;
  switch (tpl.body) {
    case PetTemplate::Body::Sphere:
      size = {h, h, h};
      break;
    case PetTemplate::Body::Box:
      shape = engine::Shape::Box;
      size = {h * 0.9f, h * 0.8f, h};
      break;
    case PetTemplate::Body::Capsule:
      shape = engine::Shape::Capsule;
      size = {h * 0.7f, h, h * 0.7f};
      break;
  }
  auto& trunk = bodyObject.addComponent<engine::ShapeRenderer>(shape, size, color);
  trunk.center = {0, size.y * 0.5f, 0};

  // Eyes on the front (+z), ears on top, a tail behind.
  const float eyeY = size.y * 0.62f;
  const float eyeZ = size.z * 0.45f;
  const glm::vec3 eye(h * 0.16f);
  const glm::vec4 black(0.05f, 0.05f, 0.08f, 1);
  for (float side : {-1.0f, 1.0f}) {
    part(bodyObject, "Eye", engine::Shape::Sphere, {side * size.x * 0.2f, eyeY, eyeZ}, eye,
         {1, 1, 1, 1})
        .castShadow = false;
    part(bodyObject, "Pupil", engine::Shape::Sphere, {side * size.x * 0.2f, eyeY, eyeZ + h * 0.06f},
         eye * 0.55f, black)
        .castShadow = false;
  }
  if (tpl.ears == PetTemplate::Ears::Pointy) {
    for (float side : {-1.0f, 1.0f})
      part(bodyObject, "Ear", engine::Shape::Box, {side * size.x * 0.28f, size.y * 0.98f, 0},
           {h * 0.14f, h * 0.38f, h * 0.14f}, dark, {0, 0, -side * 18.0f});
  } else if (tpl.ears == PetTemplate::Ears::Round) {
    for (float side : {-1.0f, 1.0f})
      part(bodyObject, "Ear", engine::Shape::Sphere, {side * size.x * 0.32f, size.y * 0.92f, 0},
           glm::vec3(h * 0.3f), dark);
  }
  if (tpl.tail)
    part(bodyObject, "Tail", engine::Shape::Capsule, {0, size.y * 0.4f, -size.z * 0.55f},
         {h * 0.14f, h * 0.5f, h * 0.14f}, dark, {-50, 0, 0});

  // A shadow under the follower as under the runners, so it reads as standing in the scene.
  root.addComponent<engine::BlobShadow>().radius = h * 0.35f;

  auto& pet = root.addComponent<Pet>();
  pet.speed = tpl.speed;
  pet.rotationSpeed = tpl.rotationSpeed;
  pet.body = &bodyObject.transform();
  return pet;
}
