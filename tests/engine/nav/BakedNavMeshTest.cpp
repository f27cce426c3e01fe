/*
 * Checks saving a built navigation mesh to a file and loading it back. The inputs are hashed, the
 * hash is written with the mesh, and a reader passes the hash of its own inputs so that a file
 * baked from others is told apart as stale. A read answers with an outcome, and the mesh stays
 * empty unless that outcome is Loaded. The same small floor and wall serve all the tests.
 */
#include "engine/nav/BakedNavMesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

using engine::BakedNavMesh;
using engine::Log;
using engine::NavBox;
using engine::NavBuildSettings;
using engine::NavLink;
using engine::NavMesh;

namespace {

// A floor with its top at y = 0 and a wall across it with a gap at the far end.
std::vector<NavBox> floorWithWall() {
  // The floor spans z from -10 to 10. The wall is 16 long and centred at z = -2, so it covers -10
  // to 6 and leaves the gap between 6 and 10.
  return {NavBox{{0, -0.5f, 0}, {40, 1, 20}, 0, NavBox::Kind::Walkable},
          NavBox{{0, 1.5f, -2}, {1, 3, 16}, 0, NavBox::Kind::Obstacle}};
}

std::vector<glm::vec3> pathOf(const NavMesh& mesh) {
  std::vector<glm::vec3> corners;
  // Both ends lie at z = -8 on opposite sides of the wall, so the path has to go up to the gap and
  // back.
  EXPECT_TRUE(mesh.findPath({-10, 0, -8}, {10, 0, -8}, corners));
  return corners;
}

}  // namespace

TEST(BakedNavMesh, ALoadedMeshAnswersAsTheBuiltOne) {
  NavBuildSettings settings;
  Log log;
  NavMesh built;
  ASSERT_TRUE(built.build(floorWithWall(), settings, log));
  tide_test::TempFolder dir("navbake");
  const std::string path = (dir / "map0.navmesh").string();
  // Computed from the same boxes, settings and empty link list that the mesh was built from; the
  // reader must present an equal value.
  const auto hash = BakedNavMesh::inputHash(floorWithWall(), settings, {});
  std::string why;
  ASSERT_TRUE(BakedNavMesh::write(path, hash, built, &why)) << why;

  NavMesh loaded;
  ASSERT_EQ(BakedNavMesh::read(path, hash, settings, loaded, log), BakedNavMesh::Read::Loaded);
  EXPECT_EQ(loaded.polygonCount(), built.polygonCount());
  EXPECT_EQ(loaded.data(), built.data());
  const auto a = pathOf(built), b = pathOf(loaded);
  // A straight path has just two corners. Requiring more shows that the wall shaped the mesh, so
  // the comparison below means something.
  ASSERT_GT(a.size(), 2u);  // round the wall
  EXPECT_EQ(a, b);
}

TEST(BakedNavMesh, AMissingStaleOrDamagedFileLeavesTheMeshEmpty) {
  NavBuildSettings settings;
  Log log;
  NavMesh built;
  ASSERT_TRUE(built.build(floorWithWall(), settings, log));
  tide_test::TempFolder dir("navbake");
  const std::string path = (dir / "map0.navmesh").string();
  const auto hash = BakedNavMesh::inputHash(floorWithWall(), settings, {});
  ASSERT_TRUE(BakedNavMesh::write(path, hash, built, nullptr));
  const auto whole = std::filesystem::file_size(path);

  NavMesh mesh;
  EXPECT_EQ(BakedNavMesh::read((dir / "none").string(), hash, settings, mesh, log),
            BakedNavMesh::Read::Missing);
  // The file is intact here; a hash that differs by one stands for changed inputs and is enough to
  // refuse it.
  EXPECT_EQ(BakedNavMesh::read(path, hash + 1, settings, mesh, log), BakedNavMesh::Read::Stale);
  EXPECT_FALSE(mesh.isBuilt());

  // Cutting 7 bytes off the end leaves the header whole, so the refusal has to come from noticing
  // that data is missing.
  std::filesystem::resize_file(path, whole - 7);
  EXPECT_EQ(BakedNavMesh::read(path, hash, settings, mesh, log), BakedNavMesh::Read::Unreadable);
  EXPECT_FALSE(mesh.isBuilt());
  dir.write("junk.navmesh", "not a mesh at all, but long enough to hold a header");
  EXPECT_EQ(BakedNavMesh::read((dir / "junk.navmesh").string(), hash, settings, mesh, log),
            BakedNavMesh::Read::Unreadable);

  // The tile itself damaged behind a good header: Detour refuses it.
  ASSERT_TRUE(BakedNavMesh::write(path, hash, built, nullptr));
  {
    // Opening for both reading and writing keeps the existing contents, where plain output would
    // truncate the file. The block closes the stream so that the bytes are on file before the
    // read.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(24);
    f.write("XXXX", 4);  // Detour's magic
  }
  EXPECT_EQ(BakedNavMesh::read(path, hash, settings, mesh, log), BakedNavMesh::Read::Unreadable);
  EXPECT_FALSE(mesh.isBuilt());
}

TEST(BakedNavMesh, TheHashFollowsEveryPartOfTheInput) {
  NavBuildSettings settings;
  const auto boxes = floorWithWall();
  const std::vector<NavLink> links{{{0, 0, 0}, {1, 1, 1}, 0.6f, false}};
  const auto base = BakedNavMesh::inputHash(boxes, settings, links);
  // Equal inputs must hash alike, or a freshly baked file would look stale. The variants below
  // each change one thing in a copy.
  EXPECT_EQ(BakedNavMesh::inputHash(boxes, settings, links), base);

  auto moved = boxes;
  // Even a shift of 0.01 has to count, since it can move the mesh's edges.
  moved[1].center.x += 0.01f;
  EXPECT_NE(BakedNavMesh::inputHash(moved, settings, links), base);
  auto kind = boxes;
  kind[1].kind = NavBox::Kind::Walkable;
  EXPECT_NE(BakedNavMesh::inputHash(kind, settings, links), base);
  auto finer = settings;
  finer.cellSize = 0.25f;
  EXPECT_NE(BakedNavMesh::inputHash(boxes, finer, links), base);
  auto oneWay = links;
  oneWay[0].bidirectional = true;
  EXPECT_NE(BakedNavMesh::inputHash(boxes, settings, oneWay), base);
  EXPECT_NE(BakedNavMesh::inputHash(boxes, settings, {}), base);
  // Query extents are the reader's, not the mesh's.
  auto wider = settings;
  wider.queryExtents.x = 5;
  // An equal hash lets a reader change its query extents and still use the baked file.
  EXPECT_EQ(BakedNavMesh::inputHash(boxes, wider, links), base);
}
