/*
 * Checks that a NavTile read from the bytes NavMesh built gives the same answers as Detour. The
 * tests share the Course fixture, which builds a small level, hands the mesh's data to the tile
 * and a copy of it to a Detour mesh and query. Snapped points are held against Detour's own query,
 * and path corners against NavMesh::findPath. The last test cuts or alters the bytes and expects a
 * refusal that leaves the tile empty.
 */
#include "engine/nav/NavTile.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

using engine::NavBox;
using engine::NavBuildSettings;
using engine::NavLink;
using engine::NavMesh;
using engine::NavTile;

namespace {

// Takes the centre of the upper face, so heights read as floor levels: the deck at y = 4 with
// thickness 1 gets its box centre at 3.5.
NavBox floorBox(glm::vec3 top, glm::vec3 size) {
  return NavBox{top - glm::vec3(0, size.y * 0.5f, 0), size, 0, NavBox::Kind::Walkable};
}

// Floors, a wall and a raised deck reached by a link: turns, heights and a link in one tile.
struct Course {
  NavBuildSettings settings;
  NavMesh mesh;
  NavTile tile;
  // Detour's own reading of the same bytes, to hold ours against.
  dtNavMesh* detour = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;

  Course() {
    engine::Log log;
    const std::vector<NavBox> boxes = {
        floorBox({0, 0, 0}, {40, 1, 20}),
        NavBox{{0, 1.5f, -2}, {1, 3, 16}, 20, NavBox::Kind::Obstacle},
        floorBox({14, 0.4f, 6}, {6, 0.4f, 6}),  // a step within the climb height
        floorBox({-14, 4, 6}, {6, 1, 6}),       // a deck up a wall, by the link only
    };
    // The link starts above the floor at z = -2 and ends above the deck, which spans z = 3..9. The
    // final false makes it one way, upwards.
    const std::vector<NavLink> links = {{{-14, 0.2f, -2}, {-14, 4.2f, 4}, 0.6f, false}};
    // EXPECT, not ASSERT: a fatal assertion returns from its function and cannot be used in a
    // constructor.
    EXPECT_TRUE(mesh.build(boxes, settings, log, links));
    std::string why;
    EXPECT_TRUE(tile.read(mesh.data(), why)) << why;
    // DT_TILE_FREE_DATA below gives the buffer to Detour, which releases it with dtFree, so it
    // must come from dtAlloc and cannot be the vector's own memory.
    auto* copy =
        static_cast<unsigned char*>(dtAlloc(static_cast<int>(mesh.data().size()), DT_ALLOC_PERM));
    std::copy(mesh.data().begin(), mesh.data().end(), copy);
    detour = dtAllocNavMesh();
    EXPECT_FALSE(dtStatusFailed(
        detour->init(copy, static_cast<int>(mesh.data().size()), DT_TILE_FREE_DATA)));
    query = dtAllocNavMeshQuery();
    EXPECT_FALSE(dtStatusFailed(query->init(detour, 2048)));
  }
  ~Course() {
    // The query points into the mesh, so it goes first.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(detour);
  }
  // Detour picks polygons by their bounds, so the nearest point on one can lie outside the box
  // searched; the final comparison turns such an answer into a miss. A successful status with a
  // zero ref also means nothing was found.
  bool detourNearest(const glm::vec3& p, glm::vec3& out) const {
    const float c[3] = {p.x, p.y, p.z};
    const float ext[3] = {settings.queryExtents.x, settings.queryExtents.y,
                          settings.queryExtents.z};
    float q[3];
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(c, ext, &filter, &ref, q)) || !ref) return false;
    out = {q[0], q[1], q[2]};
    return std::abs(q[0] - c[0]) <= ext[0] && std::abs(q[1] - c[1]) <= ext[1] &&
           std::abs(q[2] - c[2]) <= ext[2];
  }
};

}  // namespace

TEST(NavTile, SnapsEveryPointWhereDetourSnapsIt) {
  Course c;
  ASSERT_FALSE(c.tile.empty());
  EXPECT_EQ(c.tile.polygonCount(), c.mesh.polygonCount());
  EXPECT_EQ(c.tile.linkCount(), 1);
  int compared = 0;
  // Off the polygons' edges by a few centimetres: right on the edge of the box searched, which
  // side a point falls is a matter of rounding.
  for (int i = 0; i < 34; ++i)
    for (int k = 0; k < 22; ++k)
      for (float y : {-1.0f, 0.3f, 2.5f, 4.5f}) {
        // The grid runs from x = -21.97 to 20.93 and z = -11.93 to 11.17, past the floor's edges
        // at 20 and 10, so misses are compared as well as hits.
        const glm::vec3 p(-21.97f + 1.3f * static_cast<float>(i), y,
                          -11.93f + 1.1f * static_cast<float>(k));
        glm::vec3 ours{0.0f}, theirs{0.0f};
        const bool found = c.tile.nearest(p, c.settings.queryExtents, ours) >= 0;
        ASSERT_EQ(found, c.detourNearest(p, theirs)) << p.x << " " << p.y << " " << p.z;
        if (!found) continue;
        EXPECT_NEAR(glm::distance(ours, theirs), 0.0f, 1e-3f) << p.x << " " << p.y << " " << p.z;
        ++compared;
      }
  // Without this, two readers that both found nothing anywhere would pass.
  EXPECT_GT(compared, 500);
}

TEST(NavTile, PathsTurnWhereDetoursStraightPathTurns) {
  Course c;
  // Detour pulls our corridor straight: the corners must be its corners.
  struct Trip {
    glm::vec3 from, to;
  };
  const Trip trips[] = {{{-10, 0, -8}, {10, 0, -8}},  // round the wall's far end
                        {{-18, 0, 8}, {18, 0, -8}},
                        {{5, 0, 0}, {14, 0.4f, 6}},   // up the step
                        {{0, 0, -5}, {0.5f, 0, -5}},  // a short hop
                        {{3, 0, 3}, {3, 0, 3}}};      // no way at all
  for (const Trip& t : trips) {
    std::vector<glm::vec3> ours, theirs;
    ASSERT_TRUE(c.tile.findPath(t.from, t.to, c.settings.queryExtents, ours));
    ASSERT_TRUE(c.mesh.findPath(t.from, t.to, theirs));
    ASSERT_EQ(ours.size(), theirs.size())
        << t.from.x << "," << t.from.z << " -> " << t.to.x << "," << t.to.z;
    for (std::size_t i = 0; i < ours.size(); ++i)
      EXPECT_NEAR(glm::distance(ours[i], theirs[i]), 0.0f, 1e-3f) << i;
  }
}

TEST(NavTile, TakesTheLinkOneWayOnlyAndKeepsBothItsEnds) {
  Course c;
  std::vector<glm::vec3> up, down;
  ASSERT_TRUE(c.tile.findPath({-14, 0, -6}, {-14, 4, 7}, c.settings.queryExtents, up));
  // Start, foot, top and goal make at least four corners; the link's ends are counted from the
  // back because turns may come before the foot.
  ASSERT_GE(up.size(), 4u);
  EXPECT_NEAR(up[up.size() - 3].z, -2.0f, 0.7f) << "the link's foot";
  EXPECT_NEAR(up[up.size() - 2].y, 4.0f, 0.3f) << "the link's top, on the deck";
  EXPECT_FALSE(c.tile.findPath({-14, 4, 7}, {-14, 0, -6}, c.settings.queryExtents, down));
  EXPECT_TRUE(down.empty());
}

TEST(NavTile, RefusesBytesThatAreNoWholeTileAndStaysEmpty) {
  Course c;
  const std::vector<unsigned char>& good = c.mesh.data();
  std::vector<std::vector<unsigned char>> bad;
  // Detour's header takes 100 bytes: 99 cuts it short, 100 leaves it whole with nothing behind it.
  for (std::size_t n : {std::size_t{0}, std::size_t{12}, std::size_t{99}, std::size_t{100},
                        good.size() / 2, good.size() - 1})
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  auto poke = [&good](std::size_t at, std::uint8_t v) {
    std::vector<unsigned char> b = good;
    b[at] = v;
    return b;
  };
  bad.push_back(poke(0, 'X'));    // magic
  bad.push_back(poke(4, 6));      // version
  bad.push_back(poke(27, 0x80));  // a negative polygon count
  std::int32_t verts = 0;
  std::memcpy(&verts, good.data() + 28, sizeof verts);
  // Vertices of 12 bytes each follow the header, then the polygons. Byte 5 is the high byte of the
  // first polygon's first vertex index, which becomes at least 0xff00, far past the vertex count.
  bad.push_back(poke(100 + 12 * static_cast<std::size_t>(verts) + 5, 0xff));  // a polygon's vertex
  for (std::size_t i = 0; i < bad.size(); ++i) {
    NavTile t;
    std::string why;
    EXPECT_FALSE(t.read(bad[i], why)) << "case " << i;
    EXPECT_FALSE(why.empty()) << "case " << i;
    EXPECT_TRUE(t.empty()) << "case " << i;
    // Starts with one corner to show that a failed search clears old content.
    std::vector<glm::vec3> corners{glm::vec3(1.0f)};
    EXPECT_FALSE(t.findPath({0, 0, 0}, {1, 0, 1}, c.settings.queryExtents, corners));
    EXPECT_TRUE(corners.empty());
  }
}
