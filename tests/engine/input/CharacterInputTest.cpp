#include "engine/input/CharacterInput.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "tests/support/Stepping.h"

namespace {

class Steering : public ::testing::Test {
 protected:
  Steering() {
    world.setService<engine::InputSource>(&input);
    auto& floor = world.createObject("Ground");
    // A box of height 1 centred at -0.5 puts the ground's surface at y = 0.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().size = {200, 1, 200};
    auto& view = world.createObject("View");
    view.transform().setEulerAngles({15, -90, 0});  // looking along -x, tilted down
    auto& o = world.createObject("Body");
    body = &o.addComponent<engine::CharacterBody>();
    steer = &o.addComponent<engine::CharacterInput>();
    steer->reference = &view.transform();
  }

  // Declared before the world, which is given its address, so that it is destroyed after it.
  engine::InputSource input;
  engine::World world;
  engine::CharacterBody* body = nullptr;
  engine::CharacterInput* steer = nullptr;
};

TEST_F(Steering, TheStickIsTurnedByTheViewsHeading) {
  // With a yaw of -90, stick up (0, 1) becomes (-1, 0, 0). The view's 15 degree tilt must not
  // shorten it.
  glm::vec3 forward = steer->worldDirection({0, 1});
  EXPECT_NEAR(forward.x, -1, 1e-5f);
  EXPECT_NEAR(forward.z, 0, 1e-5f);
  glm::vec3 right = steer->worldDirection({1, 0});
  EXPECT_NEAR(right.z, 1, 1e-5f) << "the view's right";
  EXPECT_EQ(right.y, 0);
}

TEST_F(Steering, TheWorldsInputSourceDrivesTheBodyEveryStep) {
  input.setVector2("Movement", {0, 1});
  tide_test::stepSeconds(world, 1);
  EXPECT_LT(body->transform().position().x, -5.0f);
  EXPECT_NEAR(body->transform().position().z, 0, 1e-3f);
  EXPECT_EQ(steer->stick(), glm::vec2(0, 1));
  input.setVector2("Movement", {0, 0});
  input.setBool("Jump", true);
  world.step(1.0 / 60);
  world.step(1.0 / 60);
  EXPECT_GT(body->velocity().y, 0) << "jumping";
}

TEST_F(Steering, WithoutASourceTheBodyStandsStill) {
  world.setService<engine::InputSource>(nullptr);
  input.setVector2("Movement", {0, 1});
  tide_test::stepSeconds(world, 0.5);
  EXPECT_NEAR(body->transform().position().x, 0, 1e-4f);
}

}  // namespace
