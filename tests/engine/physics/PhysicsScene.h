#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "tests/support/Stepping.h"

// A small scene for the physics tests: boxes and bodies placed in a fresh world, stepped at
// the default fixed rate.
struct PhysicsScene {
  engine::World world;

  engine::BoxCollider& box(const glm::vec3& center, const glm::vec3& size,
                           const std::string& tag = "Ground", float yawDegrees = 0) {
    auto& o = world.createObject(tag);
    o.setTag(tag);
    o.transform().setPosition(center);
    o.transform().setEulerAngles({0, yawDegrees, 0});
    auto& b = o.addComponent<engine::BoxCollider>();
    b.size = size;  // after addComponent, as scene loading does: read at the next step
    return b;
  }
  // A floor whose top is at y = 0.
  engine::BoxCollider& floor(float half = 50) {
    return box({0, -0.5f, 0}, {2 * half, 1, 2 * half});
  }

  engine::CharacterBody& body(const glm::vec3& feet) {
    auto& o = world.createObject("body");
    o.transform().setPosition(feet);
    return o.addComponent<engine::CharacterBody>();
  }

  void steps(int n) { tide_test::stepSeconds(world, n / 60.0); }
  void seconds(double s) { steps(static_cast<int>(s * 60 + 0.5)); }
};
