#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/core/Log.h"

using engine::Log;
using engine::NavBox;
using engine::NavBuildSettings;
using engine::NavLink;
using engine::NavMesh;

namespace {

// A flat floor with its top at y = 0.
NavBox floorBox(glm::vec3 center, glm::vec3 size, float yaw = 0) {
  return NavBox{center - glm::vec3(0, size.y * 0.5f, 0), size, yaw, NavBox::Kind::Walkable};
}

NavBox obstacle(glm::vec3 center, glm::vec3 size, float yaw = 0) {
  return NavBox{center, size, yaw, NavBox::Kind::Obstacle};
}

// True when some point of segment a-b lies inside `b` (xz footprint, yaw honoured), sampled
// every 5 cm.
bool segmentHits(const glm::vec3& a, const glm::vec3& e, const NavBox& box) {
  const float rad = glm::radians(box.yawDegrees);
  const float c = std::cos(rad), s = std::sin(rad);
  const int steps = std::max(1, static_cast<int>(glm::length(e - a) / 0.05f));
  for (int i = 0; i <= steps; ++i) {
    const glm::vec3 p = a + (e - a) * (static_cast<float>(i) / steps) - box.center;
    const float lx = p.x * c - p.z * s, lz = p.x * s + p.z * c;  // world to box frame
    if (std::abs(lx) < box.size.x * 0.5f && std::abs(lz) < box.size.z * 0.5f) return true;
  }
  return false;
}

}  // namespace

// The wall closes the floor from its near edge (z = -10) up to z = 6, so the only way past
// is round its far end.
class NavMeshAroundWall
    : public ::testing::TestWithParam<std::tuple<float, NavBuildSettings::Partition>> {};

TEST_P(NavMeshAroundWall, PathAroundAnObstacleHasTurnsAndMissesIt) {
  const float yaw = std::get<0>(GetParam());
  NavBuildSettings settings;
  settings.partition = std::get<1>(GetParam());
  Log log;
  NavMesh mesh;
  // A yawed wall is made longer so that it still spans z = -10..6.
  const float len = 16.0f / std::cos(glm::radians(yaw));
  const NavBox wall = obstacle({0, 1.5f, -2}, {1, 3, len}, yaw);
  ASSERT_TRUE(mesh.build({floorBox({0, 0, 0}, {40, 1, 20}), wall}, settings, log));

  std::vector<glm::vec3> corners;
  ASSERT_TRUE(mesh.findPath({-15, 0, -5}, {15, 0, -5}, corners));
  ASSERT_GT(corners.size(), 2u);
  EXPECT_NEAR(corners.front().x, -15, 0.1f);
  EXPECT_NEAR(corners.back().x, 15, 0.1f);
  EXPECT_NEAR(corners.back().z, -5, 0.1f);
  float maxZ = -100;
  for (std::size_t i = 1; i < corners.size(); ++i) {
    EXPECT_FALSE(segmentHits(corners[i - 1], corners[i], wall)) << "segment " << i;
    EXPECT_NEAR(corners[i].y, 0.0f, 0.5f);
    maxZ = std::max(maxZ, corners[i].z);
  }
  EXPECT_GT(maxZ, 6.0f);  // it went round the far end
}

INSTANTIATE_TEST_SUITE_P(
    YawAndPartition, NavMeshAroundWall,
    ::testing::Combine(::testing::Values(0.0f, 25.0f),
                       ::testing::Values(NavBuildSettings::Partition::Watershed,
                                         NavBuildSettings::Partition::Monotone)));

// Cut into squares, a long floor has at least a polygon per square, and every square is floor:
// a path from end to end still runs straight, and one round a wall still goes round it.
class NavMeshInTiles : public ::testing::TestWithParam<NavBuildSettings::Partition> {};

TEST_P(NavMeshInTiles, TilesCutTheFloorButNotItsPaths) {
  NavBuildSettings settings;
  settings.partition = GetParam();
  Log log;
  NavMesh whole, tiled;
  const NavBox ground = floorBox({0, 0, 0}, {100, 1, 20});
  ASSERT_TRUE(whole.build({ground}, settings, log));
  settings.regionTileSize = 10;
  ASSERT_TRUE(tiled.build({ground}, settings, log));
  EXPECT_GE(tiled.polygonCount(), 20);  // 10 x 2 squares
  EXPECT_GT(tiled.polygonCount(), whole.polygonCount());

  std::vector<glm::vec3> corners;
  const glm::vec3 from(-48, 0, -8), to(48, 0, 8);
  ASSERT_TRUE(tiled.findPath(from, to, corners));
  EXPECT_NEAR(corners.back().x, 48, 0.05f);
  float length = 0;
  for (std::size_t i = 1; i < corners.size(); ++i)
    length += glm::distance(corners[i - 1], corners[i]);
  EXPECT_LT(length, 1.01f * glm::distance(from, to)) << "about straight across the squares";

  const NavBox wall = obstacle({0, 1.5f, -2}, {1, 3, 16});
  ASSERT_TRUE(tiled.build({ground, wall}, settings, log));
  ASSERT_TRUE(tiled.findPath({-15, 0, -5}, {15, 0, -5}, corners));
  ASSERT_GT(corners.size(), 2u);
  for (std::size_t i = 1; i < corners.size(); ++i)
    EXPECT_FALSE(segmentHits(corners[i - 1], corners[i], wall)) << "segment " << i;
  EXPECT_EQ(log.count("NavMesh"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Partition, NavMeshInTiles,
                         ::testing::Values(NavBuildSettings::Partition::Watershed,
                                           NavBuildSettings::Partition::Monotone));

TEST(NavMesh, OpenFloorPathIsStartAndEnd) {
  Log log;
  NavMesh mesh;
  ASSERT_TRUE(mesh.build({floorBox({0, 0, 0}, {40, 1, 20})}, NavBuildSettings{}, log));
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(mesh.findPath({-10, 1.5f, 2}, {12, 0, -3}, corners));
  ASSERT_EQ(corners.size(), 2u);
  // Both ends are snapped down onto the floor.
  EXPECT_NEAR(corners[0].x, -10, 0.05f);
  EXPECT_NEAR(corners[0].y, 0, 0.4f);
  EXPECT_NEAR(corners[1].x, 12, 0.05f);
  EXPECT_NEAR(corners[1].z, -3, 0.05f);

  // Same spot: still start and end.
  ASSERT_TRUE(mesh.findPath({1, 0, 1}, {1, 0, 1}, corners));
  EXPECT_EQ(corners.size(), 2u);
}

struct UnreachableCase {
  const char* name;
  glm::vec3 to;
};
void PrintTo(const UnreachableCase& c, std::ostream* os) {
  *os << c.name;
}

class NavMeshUnreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(NavMeshUnreachable, AnswersFewerThanTwoCorners) {
  Log log;
  NavMesh mesh;
  std::vector<NavBox> boxes{floorBox({0, 0, 0}, {30, 1, 20}),
                            floorBox({40, 0, 0}, {20, 1, 20}),  // an island 15 units off
                            // A closed ring of walls around (-8, 0, 0).
                            obstacle({-8, 1.5f, -4}, {9, 3, 1}), obstacle({-8, 1.5f, 4}, {9, 3, 1}),
                            obstacle({-12, 1.5f, 0}, {1, 3, 9}),
                            obstacle({-4, 1.5f, 0}, {1, 3, 9})};
  ASSERT_TRUE(mesh.build(boxes, NavBuildSettings{}, log));
  std::vector<glm::vec3> corners{{1, 2, 3}, {4, 5, 6}};  // stale content must go
  EXPECT_FALSE(mesh.findPath({5, 0, 5}, GetParam().to, corners));
  EXPECT_LT(corners.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Targets, NavMeshUnreachable,
                         ::testing::Values(UnreachableCase{"OtherIsland", {40, 0, 0}},
                                           UnreachableCase{"InsideClosedRing", {-8, 0, 0}},
                                           UnreachableCase{"FarFromAnyFloor", {5, 30, 5}},
                                           UnreachableCase{"OffTheEdge", {5, 0, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavMesh, ClimbLinkJoinsATowerTopToItsFoot) {
  Log log;
  // A 6-unit tower on the floor: its top is floor too, but nothing walks up to it.
  std::vector<NavBox> boxes{floorBox({0, 0, 0}, {40, 1, 20}),
                            NavBox{{0, 3, 0}, {5, 6, 5}, 0, NavBox::Kind::Walkable}};
  NavMesh without;
  ASSERT_TRUE(without.build(boxes, NavBuildSettings{}, log));
  std::vector<glm::vec3> corners;
  const glm::vec3 top{0, 6, 0};
  EXPECT_FALSE(without.findPath({15, 0, 0}, top, corners));

  NavMesh with;
  const NavLink climb{{3.4f, 0.3f, 0}, {1.6f, 6.3f, 0}, 0.6f, true};
  const NavLink floating{{3.4f, 3.0f, 8}, {1.6f, 9.0f, 8}, 0.6f, true};  // touches no floor
  ASSERT_TRUE(with.build(boxes, NavBuildSettings{}, log, {climb, floating}));
  EXPECT_EQ(with.linkCount(), 1);
  ASSERT_TRUE(with.findPath({15, 0, 0}, top, corners));
  ASSERT_GE(corners.size(), 3u);
  // The corners pass the foot, then the top of the link.
  bool foot = false, up = false;
  for (const auto& c : corners) {
    if (!foot && std::abs(c.x - 3.4f) < 0.7f && c.y < 1) foot = true;
    if (foot && c.y > 5.5f) up = true;
  }
  EXPECT_TRUE(foot && up);
  EXPECT_NEAR(corners.back().y, 6, 0.5f);
  // Both ways: from the top back down to the floor.
  ASSERT_TRUE(with.findPath(top, {15, 0, 0}, corners));
  EXPECT_NEAR(corners.back().y, 0, 0.5f);
}

// A one-way link is walked its own way only: with no other way down, the top cannot reach
// the floor, while the floor still reaches the top.
TEST(NavMesh, OneWayLinkIsNotWalkedBackwards) {
  Log log;
  std::vector<NavBox> boxes{floorBox({0, 0, 0}, {40, 1, 20}),
                            NavBox{{0, 3, 0}, {5, 6, 5}, 0, NavBox::Kind::Walkable}};
  NavMesh mesh;
  const NavLink up{{3.4f, 0.3f, 0}, {1.6f, 6.3f, 0}, 0.6f, false};
  ASSERT_TRUE(mesh.build(boxes, NavBuildSettings{}, log, {up}));
  ASSERT_EQ(mesh.linkCount(), 1);
  std::vector<glm::vec3> corners;
  const glm::vec3 top{0, 6, 0};
  ASSERT_TRUE(mesh.findPath({15, 0, 0}, top, corners));
  EXPECT_NEAR(corners.back().y, 6, 0.5f);
  EXPECT_FALSE(mesh.findPath(top, {15, 0, 0}, corners));
  EXPECT_TRUE(corners.empty());
}

TEST(NavMesh, TallBoxesLeaveNoFloorInsideThem) {
  Log log;
  NavMesh mesh;
  // Taller than the agent, wider than twice the query reach: only a solid fill keeps the
  // floor under them from counting.
  // The obstacle is listed before the floor it stands on: the order must not matter.
  ASSERT_TRUE(mesh.build({obstacle({-10, 3, 0}, {7, 6, 7}), floorBox({0, 0, 0}, {40, 1, 40}),
                          NavBox{{10, 3, 0}, {7, 6, 7}, 30, NavBox::Kind::Walkable}},
                         NavBuildSettings{}, log));
  glm::vec3 p;
  EXPECT_FALSE(mesh.nearestPoint({-10, 0, 0}, p));
  EXPECT_FALSE(mesh.nearestPoint({-10, 6, 0}, p));  // nor is the obstacle's top floor
  EXPECT_FALSE(mesh.nearestPoint({10, 0, 0}, p));
  ASSERT_TRUE(mesh.nearestPoint({10, 6, 0}, p));  // the walkable box's top is floor
  EXPECT_NEAR(p.y, 6, 0.4f);
}

TEST(NavMesh, NearestPointFollowsAYawedFloor) {
  Log log;
  NavMesh mesh;
  // A 20 x 2 strip turned 90 degrees runs along z.
  ASSERT_TRUE(mesh.build({floorBox({0, 0, 0}, {20, 1, 4}, 90)}, NavBuildSettings{}, log));
  glm::vec3 p;
  ASSERT_TRUE(mesh.nearestPoint({0.3f, 1, 7}, p));
  EXPECT_NEAR(p.z, 7, 0.05f);
  EXPECT_NEAR(p.y, 0, 0.4f);
  EXPECT_FALSE(mesh.nearestPoint({7, 0, 0}, p));  // where the unturned strip would be
}

TEST(NavMesh, BuildWithoutFloorFailsAndSaysWhy) {
  Log log;
  NavMesh mesh;
  EXPECT_FALSE(mesh.build({obstacle({0, 0, 0}, {4, 4, 4})}, NavBuildSettings{}, log));
  EXPECT_TRUE(log.contains("no walkable box"));
  EXPECT_FALSE(mesh.isBuilt());
  // A floor narrower than the agent leaves nothing once eroded.
  EXPECT_FALSE(mesh.build({floorBox({0, 0, 0}, {0.6f, 1, 0.6f})}, NavBuildSettings{}, log));
  EXPECT_TRUE(log.contains("no floor is left"));
  std::vector<glm::vec3> corners{{0, 0, 0}};
  EXPECT_FALSE(mesh.findPath({0, 0, 0}, {1, 0, 0}, corners));
  EXPECT_TRUE(corners.empty());
  // A bad box is refused, not rasterised.
  EXPECT_FALSE(mesh.build({floorBox({0, 0, 0}, {10, 1, -2})}, NavBuildSettings{}, log));
}

TEST(NavMesh, AskedAgainAPathAnswersAsTheFirstTimeAmongManyOthers) {
  // Paths are kept once answered: more questions than are kept, and the same ones again,
  // each must still get its own answer (found or not).
  NavBuildSettings settings;
  Log log;
  NavMesh mesh;
  ASSERT_TRUE(mesh.build({floorBox({0, 0, 0}, {40, 1, 20}), obstacle({0, 1.5f, -2}, {1, 3, 16})},
                         settings, log));
  struct Asked {
    glm::vec3 from, to;
    bool found;
    std::vector<glm::vec3> corners;
  };
  std::vector<Asked> asked;
  for (int i = 0; i < 80; ++i) {
    const glm::vec3 from(-18.0f + 0.45f * static_cast<float>(i), 0, -8.0f + 0.2f * (i % 9));
    const glm::vec3 to = i % 7 == 0 ? glm::vec3(0, 0, 60) : glm::vec3(15, 0, -8.0f + (i % 5));
    Asked a{from, to, false, {}};
    a.found = mesh.findPath(from, to, a.corners);
    asked.push_back(a);
  }
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const Asked& a = asked[(i * 37 + round) % asked.size()];
      std::vector<glm::vec3> again{glm::vec3(1.0f)};  // left over from an earlier question
      EXPECT_EQ(mesh.findPath(a.from, a.to, again), a.found) << i;
      EXPECT_EQ(again, a.corners) << i;
    }
  EXPECT_FALSE(asked[0].found);  // the target is off the floor
  EXPECT_TRUE(asked[1].found);
}
