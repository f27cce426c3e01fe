#include "game/content/MapNavigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/nav/BakedNavMesh.h"
#include "engine/nav/NavMesh.h"
#include "engine/util/Json.h"
#include "game/content/SceneContentLoader.h"
#include "tests/support/TempFolder.h"

using content::MapContent;
using content::MapNavigation;
using content::SceneContent;

namespace {

// The default scene with every map's navigation mesh, built once for the suite.
class DefaultMaps : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!engine::NavMesh::canBuild()) return;  // each test skips
    scene_ = new SceneContent;
    std::string error;
    ASSERT_TRUE(content::SceneContentLoader::load(
        std::filesystem::path(TIDE_SOURCE_DIR) / "content", *scene_, error))
        << error;
    engine::Log log;
    meshes_ = new std::vector<engine::NavMesh>(MapNavigation::buildAll(*scene_, log));
    ASSERT_EQ(meshes_->size(), scene_->maps.size());
    for (std::size_t i = 0; i < meshes_->size(); ++i)
      ASSERT_TRUE((*meshes_)[i].isBuilt()) << scene_->maps[i].name;
    EXPECT_EQ(log.count("NavMesh"), 0u) << "Recast had something to say";
  }
  void SetUp() override {
    if (!engine::NavMesh::canBuild()) GTEST_SKIP() << "this build cannot build navigation meshes";
  }
  static void TearDownTestSuite() {
    delete meshes_;
    delete scene_;
    meshes_ = nullptr;
    scene_ = nullptr;
  }

  // A body of the agent's radius standing at the path's end touches `target` (horizontally).
  static float horizontalGap(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }
  static float reachTolerance() {
    return scene_->navigation.agentRadius + 2 * scene_->navigation.cellSize;
  }
  static float pathLength(const std::vector<glm::vec3>& c) {
    float len = 0;
    for (std::size_t i = 1; i < c.size(); ++i) len += glm::length(c[i] - c[i - 1]);
    return len;
  }

  static SceneContent* scene_;
  static std::vector<engine::NavMesh>* meshes_;
};

SceneContent* DefaultMaps::scene_ = nullptr;
std::vector<engine::NavMesh>* DefaultMaps::meshes_ = nullptr;

}  // namespace

TEST_F(DefaultMaps, EverySpawnReachesItsEndPortal) {
  for (std::size_t i = 0; i < scene_->maps.size(); ++i) {
    const MapContent& m = scene_->maps[i];
    SCOPED_TRACE(m.name);
    std::vector<glm::vec3> corners;
    glm::vec3 portal = m.toWorld(m.endPortal.center);
    portal.y = m.toWorld(m.end.position).y;
    std::vector<glm::vec3> starts{m.toWorld(m.spawn.position)};
    for (const auto& c : m.climbers) starts.push_back(m.toWorld(c.spawn.position));
    for (const auto& from : starts) {
      ASSERT_TRUE((*meshes_)[i].findPath(from, portal, corners));
      ASSERT_GE(corners.size(), 2u);
      EXPECT_LT(horizontalGap(corners.back(), portal), reachTolerance());
      // Not a detour round the map: well under twice the straight run.
      EXPECT_LT(pathLength(corners), 2 * horizontalGap(from, portal));
    }
  }
}

namespace {
// Inside a volume, along the ground (its height aside).
bool Inside(const content::VolumeContent& v, const glm::vec3& local) {
  return std::abs(local.x - v.center.x) <= v.size.x * 0.5f &&
         std::abs(local.z - v.center.z) <= v.size.z * 0.5f;
}
}  // namespace

// The portals of the map chain stand behind the spawn, where the player walks into them from
// the spawn and the climbers, who race the other way from spawns beside the player's, never go.
TEST_F(DefaultMaps, TheChainPortalsLieBehindTheSpawnWithinAWalkAndOffEveryRacingPath) {
  for (std::size_t i = 0; i < scene_->maps.size(); ++i) {
    const MapContent& m = scene_->maps[i];
    SCOPED_TRACE(m.name);
    std::vector<const content::VolumeContent*> chain{&m.nextPortal};
    if (m.hasPreviousPortal) chain.push_back(&m.previousPortal);
    const glm::vec3 spawn = m.toWorld(m.spawn.position);
    std::vector<glm::vec3> corners;
    for (const auto* v : chain) {
      SCOPED_TRACE(v->name);
      // Far enough back that running a little the wrong way from the spawn does not enter it.
      EXPECT_GT(v->center.x - v->size.x * 0.5f, m.spawn.position.x + 8);
      glm::vec3 goal = m.toWorld(v->center);
      goal.y = spawn.y;
      ASSERT_TRUE((*meshes_)[i].findPath(spawn, goal, corners));
      EXPECT_TRUE(Inside(*v, corners.back() - glm::vec3(0, 0, m.z))) << "the path ends inside";
      EXPECT_LT(pathLength(corners), 1.5f * horizontalGap(spawn, goal));
    }
    if (chain.size() == 2) {
      // Side by side, each on its own half of the strip.
      const float gap = std::abs(m.nextPortal.center.z - m.previousPortal.center.z) -
                        0.5f * (m.nextPortal.size.z + m.previousPortal.size.z);
      EXPECT_GE(gap, 0.0f);
    }
    for (const auto& c : m.climbers) {
      glm::vec3 from = m.toWorld(c.spawn.position);
      std::vector<glm::vec3> targets{m.toWorld(m.end.position)};
      for (const auto& p : m.climbPoints) targets.push_back(m.toWorld(p.position));
      for (const auto& to : targets) {
        ASSERT_TRUE((*meshes_)[i].findPath(from, to, corners));
        for (std::size_t k = 1; k < corners.size(); ++k)
          for (float t = 0; t <= 1; t += 0.1f) {
            const glm::vec3 at = glm::mix(corners[k - 1], corners[k], t) - glm::vec3(0, 0, m.z);
            for (const auto* v : chain) EXPECT_FALSE(Inside(*v, at)) << c.name << " by " << v->name;
          }
      }
    }
  }
}

TEST_F(DefaultMaps, EveryClimbingPointIsReachable) {
  for (std::size_t i = 0; i < scene_->maps.size(); ++i) {
    const MapContent& m = scene_->maps[i];
    for (const auto& p : m.climbPoints) {
      SCOPED_TRACE(m.name + " / " + p.name);
      std::vector<glm::vec3> corners;
      const glm::vec3 target = m.toWorld(p.position);
      ASSERT_TRUE((*meshes_)[i].findPath(m.toWorld(m.spawn.position), target, corners));
      ASSERT_GE(corners.size(), 2u);
      EXPECT_LT(horizontalGap(corners.back(), target), reachTolerance());
      EXPECT_NEAR(corners.back().y, target.y, 0.5f);
    }
  }
}

TEST_F(DefaultMaps, ABodyOnTopOfAClimbedWallFindsItsWayToTheEnd) {
  for (std::size_t i = 0; i < scene_->maps.size(); ++i) {
    const MapContent& m = scene_->maps[i];
    EXPECT_EQ((*meshes_)[i].linkCount(), static_cast<int>(2 * m.walls.size())) << m.name;
    for (const auto& w : m.walls) {
      SCOPED_TRACE(m.name + " / " + w.name);
      glm::vec3 top = m.toWorld(w.center);
      top.y += w.size.y * 0.5f;
      std::vector<glm::vec3> corners;
      ASSERT_TRUE((*meshes_)[i].findPath(top, m.toWorld(m.end.position), corners));
      EXPECT_NEAR(corners.front().y, top.y, 0.5f);  // it starts on the top, not below it
      EXPECT_LT(horizontalGap(corners.back(), m.toWorld(m.end.position)), reachTolerance());
    }
  }
}

// The map's own physics of survival: from anywhere on the route, a runner at the slowest
// running speed the map can have reaches some climbing point along the mesh and climbs to its
// height before the sweep arrives. The warning is 2 x waveNotice before the wave starts; the
// wave then runs the root track of the sweep clip.
TEST_F(DefaultMaps, ARunnerWarnedOfAWaveCanClimbToSafetyInTime) {
  for (std::size_t i = 0; i < scene_->maps.size(); ++i) {
    const MapContent& m = scene_->maps[i];
    const LevelData& tuning = scene_->defaulData[i];
    SCOPED_TRACE(m.name);
    const float speed = i <= 1 ? 10.0f : 5.0f;  // running speed with no points above the mark
    // Leading (-x) face of the sweep over time, from the root's position keys.
    std::vector<std::pair<float, float>> front;
    float lead = std::numeric_limits<float>::max();
    for (const auto& v : m.waves.volumes)
      for (const auto& c : v.colliders)
        lead = std::min(lead, v.position.x + c.center.x - c.size.x * 0.5f);
    for (const auto& t : m.waves.clip->at("tracks"))
      if (t.at("target") == m.waves.root && t.at("property") == "position")
        for (const auto& k : t.at("keys"))
          front.emplace_back(k[0].get<float>(), k[1].get<float>() + lead);
    ASSERT_GE(front.size(), 2u);
    auto arrival = [&](float x) {  // seconds after the wave starts until its front reaches x
      for (std::size_t k = 1; k < front.size(); ++k)
        if (front[k].second <= x) {
          const auto& [t0, x0] = front[k - 1];
          const auto& [t1, x1] = front[k];
          return x0 <= x ? t0 : t0 + (t1 - t0) * (x0 - x) / (x0 - x1);
        }
      return std::numeric_limits<float>::max();
    };
    for (float x = m.spawn.position.x; x > m.end.position.x; x -= 4)
      for (float z : {-10.0f, 0.0f, 10.0f}) {
        const glm::vec3 from = m.toWorld({x, 0, z});
        glm::vec3 snapped;
        if (!(*meshes_)[i].nearestPoint(from, snapped)) continue;  // inside an obstacle
        float best = std::numeric_limits<float>::max();
        std::vector<glm::vec3> corners;
        for (const auto& p : m.climbPoints) {
          if (std::abs(p.position.x - x) > 40) continue;
          if (!(*meshes_)[i].findPath(from, m.toWorld(p.position), corners)) continue;
          best = std::min(best, (pathLength(corners) + p.heightTarget) / speed);
        }
        const float available = 2 * tuning.waveNotice + arrival(snapped.x);
        EXPECT_LT(best, available) << "at x " << x << ", z " << z;
      }
  }
}

// Runners head for smaller x: to the end, and to a tower top ahead when a wave comes (the top
// above the climbing face is where a fleeing climber is sent). From anywhere on the floor, no
// such path runs back more than a few units (round a barrier), let alone tens of units along
// the strip and back.
TEST_F(DefaultMaps, PathsAheadDoNotDoubleBack) {
  constexpr float kMostBack = 4.0f;
  for (std::size_t i = 0; i < scene_->maps.size(); ++i) {
    const MapContent& m = scene_->maps[i];
    SCOPED_TRACE(m.name);
    std::vector<glm::vec3> targets{m.end.position};
    for (const auto& w : m.walls)
      targets.push_back(w.center + glm::vec3(w.size.x * 0.5f - 1, w.size.y * 0.5f, 0));
    std::vector<glm::vec3> corners;
    int paths = 0;
    for (float x = m.spawn.position.x; x > m.end.position.x; x -= 7)
      for (float z = -12.5f; z <= 12.5f; z += 5) {
        for (std::size_t t = 0; t < targets.size(); ++t) {
          const glm::vec3& to = targets[t];
          if (t > 0 && (to.x > x || to.x < x - 60)) continue;  // towers near ahead; the end
          if (!(*meshes_)[i].findPath(m.toWorld({x, 0, z}), m.toWorld(to), corners)) continue;
          ++paths;
          float lowest = corners.front().x, back = 0;
          for (const auto& c : corners) {
            lowest = std::min(lowest, c.x);
            back = std::max(back, c.x - lowest);
          }
          EXPECT_LE(back, kMostBack) << "from (" << x << ", " << z << ") to (" << to.x << ", "
                                     << to.y << ", " << to.z << ")";
        }
      }
    EXPECT_GT(paths, 200);
  }
}

// Baked meshes: loaded when present and of the map's input, built (and said so) otherwise.
TEST_F(DefaultMaps, AMapLoadsItsBakedMeshAndBuildsWhenItIsMissingOrStale) {
  tide_test::TempFolder dir("mapnav");
  const MapContent& map = scene_->maps[1];
  const auto& settings = scene_->navigation;
  const std::string path = (dir / MapNavigation::bakedFileName(1)).string();

  engine::Log log;
  engine::NavMesh mesh;
  ASSERT_TRUE(MapNavigation::loadOrBuild(map, 1, settings, dir.path().string(), mesh, log));
  EXPECT_TRUE(log.contains("built at start-up: the baked one is missing"));

  ASSERT_TRUE(engine::BakedNavMesh::write(path, MapNavigation::inputHash(map, settings),
                                          (*meshes_)[1], nullptr));
  log.clearHistory();
  ASSERT_TRUE(MapNavigation::loadOrBuild(map, 1, settings, dir.path().string(), mesh, log));
  EXPECT_FALSE(log.contains("built at start-up"));
  EXPECT_EQ(mesh.data(), (*meshes_)[1].data());

  // Another map's input under this map's name: stale, so built from this map's boxes.
  const MapContent& other = scene_->maps[2];
  log.clearHistory();
  ASSERT_TRUE(MapNavigation::loadOrBuild(other, 1, settings, dir.path().string(), mesh, log));
  EXPECT_TRUE(log.contains("built at start-up: the baked one is stale"));
  EXPECT_EQ(mesh.data(), (*meshes_)[2].data());
  EXPECT_NE(MapNavigation::inputHash(map, settings), MapNavigation::inputHash(other, settings));
}
