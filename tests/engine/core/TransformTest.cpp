#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace {

// World positions through a chain of turned, scaled and moved parents agree with the chain's
// matrices, both ways.
TEST(Transform, WorldPositionsThroughAChainMatchItsMatrices) {
  engine::World world;
  auto& a = world.createObject("A");
  a.transform().setLocalPosition({3, -2, 7});
  a.transform().setLocalEulerAngles({10, 35, -20});
  // Uneven scales above a turned child shear the space below it, so a shortcut that merges the
  // rotations and scales separately would miss the expected point.
  a.transform().setLocalScale({2, 0.5f, 1.5f});
  auto& b = world.createObject("B", &a.transform());
  b.transform().setLocalPosition({-1, 4, 2});
  b.transform().setLocalEulerAngles({-30, 80, 5});
  b.transform().setLocalScale({0.75f, 3, 1});
  auto& c = world.createObject("C", &b.transform());
  c.transform().setLocalPosition({0.5f, -6, 9});

  // The parent's matrix already includes A. The w of 1 makes its translation apply to the point.
  glm::vec3 expected = glm::vec3(b.transform().localToWorldMatrix() *
                                 glm::vec4(c.transform().localPosition(), 1.0f));
  glm::vec3 p = c.transform().position();
  EXPECT_NEAR(p.x, expected.x, 1e-4f);
  EXPECT_NEAR(p.y, expected.y, 1e-4f);
  EXPECT_NEAR(p.z, expected.z, 1e-4f);

  c.transform().setPosition({12, -3, 40});
  glm::vec3 back = c.transform().position();
  EXPECT_NEAR(back.x, 12, 1e-3f);
  EXPECT_NEAR(back.y, -3, 1e-3f);
  EXPECT_NEAR(back.z, 40, 1e-3f);
  // Reading the position back could pass with two errors that cancel out, so the stored local
  // position is also compared with the inverse matrix's answer.
  glm::vec3 local =
      glm::vec3(glm::inverse(b.transform().localToWorldMatrix()) * glm::vec4(12, -3, 40, 1));
  EXPECT_NEAR(c.transform().localPosition().x, local.x, 1e-3f);
  EXPECT_NEAR(c.transform().localPosition().y, local.y, 1e-3f);
  EXPECT_NEAR(c.transform().localPosition().z, local.z, 1e-3f);
}

// Setting what a transform holds already changes nothing a reader keyed on its versions sees;
// any other value, a zero's sign included, is a change for it and its children.
TEST(Transform, OnlyANewValueChangesTheVersions) {
  engine::World world;
  auto& a = world.createObject("A");
  auto& b = world.createObject("B", &a.transform());
  b.transform().setLocalPosition({0, 0, 1});  // off the parent's origin: its turns move it
  engine::Transform& t = a.transform();
  t.setLocalPosition({1, 0, 2});
  t.setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  const glm::vec3 held = b.transform().position();
  const std::uint32_t v = t.version(), rv = t.rotationVersion(), child = b.transform().version();

  t.setLocalPosition({1, 0, 2});
  t.setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  t.setPosition({1, 0, 2});
  EXPECT_EQ(t.version(), v);
  EXPECT_EQ(t.rotationVersion(), rv);
  EXPECT_EQ(b.transform().version(), child);
  EXPECT_EQ(b.transform().position(), held);

  t.setLocalPosition({1, -0.0f, 2});  // equal, but not the same bits
  EXPECT_NE(t.version(), v);
  EXPECT_EQ(t.rotationVersion(), rv) << "a move is no turn";
  EXPECT_NE(b.transform().version(), child);
  const std::uint32_t moved = t.version();
  t.setLocalRotation(glm::angleAxis(0.25f, glm::vec3(0, 1, 0)));
  EXPECT_NE(t.rotationVersion(), rv);
  EXPECT_NE(t.version(), moved);
  EXPECT_NE(b.transform().position(), held);
}

}  // namespace
