#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/camera/FollowCamera.h"
#include "engine/core/World.h"
#include "tests/support/Stepping.h"

using engine::FollowCamera;
using engine::GameObject;
using engine::World;

namespace {

constexpr double kFrame = 1.0 / 60.0;

bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

// A rig (root) with a pivot child, following a player, with scripted look input and sensitivity.
struct Rig {
  explicit Rig(float smoothing = 0.0f) {
    cam.setPivot(&pivot.transform());
    cam.setTarget(&player.transform());
    cam.setLookSmoothing(smoothing);
    // The callbacks capture this, so a Rig must stay where it was built.
    cam.setLookInputProvider([this] { return input; });
    cam.setSensitivityProvider([this] { return sens; });
  }
  // Members initialise in this order and each uses those above it, so the world comes first and
  // the camera after its object.
  World world;
  GameObject& rig = world.createObject("CameraRig");
  GameObject& pivot = world.createObject("Pivot", &rig.transform());
  GameObject& player = world.createObject("Player");
  FollowCamera& cam = rig.addComponent<FollowCamera>();
  glm::vec2 input{0.0f};
  float sens = 1.0f;
};

// Moves the player every update, before any late frame.
class Runner : public engine::Component {
 public:
  explicit Runner(engine::Transform& t) : t_(t) {}
  void update() override { t_.translate({-0.5f, 0.1f, 0.0f}); }

 private:
  engine::Transform& t_;
};

}  // namespace

TEST(FollowCamera, YawAndPitchTurnByTheInputTimesTheSensitivity) {
  struct Case {
    glm::vec2 input;
    float sens;
    float yaw;
    float pitch;
  };
  const Case cases[] = {
      {{10, 0}, 0.2f, 2, 0},   // dragging right turns right
      {{0, 10}, 0.2f, 0, -2},  // dragging up looks up (pitch goes down)
      {{-5, -20}, 2.0f, -10, 40},
      {{3, 0}, 0.0f, 0, 0},  // no sensitivity, no turn
  };
  // Yaw and pitch add up over frames, so each case gets a fresh rig. Input (-5, -20) at
  // sensitivity 2 gives yaw -10 and pitch 40, the vertical sign being flipped.
  for (const Case& c : cases) {
    Rig r;
    r.input = c.input;
    r.sens = c.sens;
    r.world.step(kFrame);
    EXPECT_NEAR(r.cam.yaw(), c.yaw, 1e-4f) << c.input.x << "," << c.input.y;
    EXPECT_NEAR(r.cam.pitch(), c.pitch, 1e-4f) << c.input.x << "," << c.input.y;
  }
}

TEST(FollowCamera, TheSensitivityIsAskedEveryFrame) {
  Rig r;
  r.input = {10, 0};
  r.sens = 2.0f;
  r.world.step(kFrame);
  r.sens = 0.2f;  // e.g. the settings slider moved
  r.world.step(kFrame);
  // 10 * 2 + 10 * 0.2 = 22; a sensitivity read once and kept would give 40.
  EXPECT_NEAR(r.cam.yaw(), 22.0f, 1e-4f);
}

TEST(FollowCamera, SmoothedInputTurnsGraduallyButByTheSameTotal) {
  Rig r(20.0f);
  r.input = {6, 0};
  r.sens = 0.5f;
  r.world.step(kFrame);
  const float first = r.cam.yaw();
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 3.0f);
  r.input = {0, 0};
  tide_test::stepSeconds(r.world, 120 * kFrame, kFrame);
  EXPECT_NEAR(r.cam.yaw(), 3.0f, 1e-3f);
}

TEST(FollowCamera, PitchIsClampedAtBothTiltLimits) {
  struct Case {
    float minPitch, maxPitch;
    float dragY;
    float expected;
  };
  const Case cases[] = {
      {-45, 75, 1000, -45},  // default limits, dragging far up
      {-45, 75, -1000, 75},  // and far down
      {-10, 20, 30, -10},
      {20, -10, -30, 20},  // reversed limits are swapped
  };
  for (const Case& c : cases) {
    Rig r;
    r.cam.setTiltLimits(c.minPitch, c.maxPitch);
    r.input = {0, c.dragY};
    tide_test::stepSeconds(r.world, 3 * kFrame, kFrame);
    EXPECT_FLOAT_EQ(r.cam.pitch(), c.expected) << c.dragY;
  }
  Rig r;
  r.cam.setPitch(100);
  EXPECT_FLOAT_EQ(r.cam.pitch(), 75.0f);
  r.cam.setPitch(-100);
  EXPECT_FLOAT_EQ(r.cam.pitch(), -45.0f);
}

TEST(FollowCamera, FollowsTheTargetInTheLateFrame) {
  Rig r;
  GameObject& level = r.world.createObject("Level");
  level.transform().setPosition({0, 0, 40});
  r.player.transform().setParent(&level.transform(),
                                 false);  // world position comes from the parent
  r.player.addComponent<Runner>(r.player.transform());
  r.cam.setOffset({0, 1.5f, 0});
  for (int i = 1; i <= 30; ++i) {
    r.world.step(kFrame);
    // After step 30 the player is at (-15, 3, 40) and the rig 1.5 above it. Following before the
    // update would leave the rig one move behind, 0.5 off in x.
    ASSERT_TRUE(near(r.rig.transform().position(), glm::vec3(-0.5f * i, 0.1f * i + 1.5f, 40))) << i;
  }
  EXPECT_TRUE(
      near(r.rig.transform().eulerAngles(), glm::vec3(0)));  // the rig moves, the pivot turns
}

TEST(FollowCamera, FollowSmoothingClosesOnTheTargetWithoutOvershoot) {
  Rig r;
  r.cam.setFollowSmoothing(10.0f);
  r.player.transform().setPosition({-10, 0, 0});
  float last = 0;
  for (int i = 0; i < 30; ++i) {
    r.world.step(kFrame);
    float x = r.rig.transform().position().x;
    ASSERT_LT(x, last);
    ASSERT_GT(x, -10.0f);
    last = x;
  }
  tide_test::stepSeconds(r.world, 300 * kFrame, kFrame);
  EXPECT_NEAR(r.rig.transform().position().x, -10.0f, 1e-3f);
}

TEST(FollowCamera, PivotRotationComesFromPitchAndYaw) {
  Rig r;
  r.cam.setYaw(30);
  r.cam.setPitch(20);
  EXPECT_EQ(r.pivot.transform().localRotation(), engine::fromEuler({20, 30, 0}));
  glm::vec3 fwd = r.pivot.transform().forward();
  EXPECT_LT(fwd.y, 0.0f);  // positive pitch looks down
  // Heading measured from +z towards +x. Pitch shrinks x and z by the same factor, so the angle is
  // still the yaw.
  EXPECT_NEAR(glm::degrees(std::atan2(fwd.x, fwd.z)), 30.0f, 1e-3f);
}

TEST(FollowCamera, ResetSettersLookAlongWorldMinusX) {
  Rig r(20.0f);
  r.input = {40, -25};
  tide_test::stepSeconds(r.world, 5 * kFrame, kFrame);
  ASSERT_GT(r.cam.pitch(), 1.0f);

  // What the game's reset does: yaw -90, pitch 0, applied before the next frame.
  r.cam.setYaw(-90);
  r.cam.setPitch(0);
  r.cam.resetLookSmoothing();
  EXPECT_TRUE(near(r.pivot.transform().forward(), {-1, 0, 0}));
  EXPECT_TRUE(
      near(r.pivot.transform().localEulerAngles(), {0, 270, 0}));  // toEuler answers [0, 360)

  r.input = {0, 0};
  r.world.step(kFrame);
  EXPECT_FLOAT_EQ(r.cam.yaw(), -90.0f);
  EXPECT_TRUE(near(r.pivot.transform().forward(), {-1, 0, 0}));
}

TEST(FollowCamera, YawStaysWithinOneTurn) {
  Rig r;
  r.input = {100, 0};
  tide_test::stepSeconds(r.world, 100 * kFrame, kFrame);  // 10 000 degrees
  EXPECT_GE(r.cam.yaw(), -180.0f);
  EXPECT_LT(r.cam.yaw(), 180.0f);
  EXPECT_NEAR(r.cam.yaw(), 10000.0f - 28 * 360.0f, 1e-2f);
}

namespace {
// A camera whose effect moves the pivot after the follow, as a shake does.
class ShakingCamera : public FollowCamera {
 public:
  void afterFollow(double dt) override {
    // Noted during the hook, so the test can tell whether the rig had already moved by then.
    rigAtEffect = transform().position();
    seenDt = dt;
    if (pivot()) pivot()->setLocalPosition({0.25f, -0.25f, 0.0f});
  }
  glm::vec3 rigAtEffect{0.0f};
  double seenDt = 0;
};
}  // namespace

TEST(FollowCamera, AfterFollowRunsOnTheFollowedPose) {
  World world;
  GameObject& rig = world.createObject("CameraRig");
  GameObject& pivot = world.createObject("Pivot", &rig.transform());
  GameObject& player = world.createObject("Player");
  auto& cam = rig.addComponent<ShakingCamera>();
  cam.setPivot(&pivot.transform());
  cam.setTarget(&player.transform());
  player.addComponent<Runner>(player.transform());
  world.step(kFrame);
  // The player moves in this very step, so a hook called before the follow would have noted the
  // old position.
  EXPECT_TRUE(near(cam.rigAtEffect, player.transform().position()));
  EXPECT_DOUBLE_EQ(cam.seenDt, kFrame);
  EXPECT_TRUE(
      near(pivot.transform().localPosition(), {0.25f, -0.25f, 0.0f}));  // not undone by the follow
}
