// The navigation mesh of a build without Recast/Detour (the WebAssembly build, whose toolchain
// has no Recast library): it builds no mesh, and reads the meshes the native build baked with
// our own reader and queries (NavTile). Native builds use NavMesh.cpp.

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavTile.h"

namespace engine {

struct NavMesh::Impl {
  NavTile tile;
  std::vector<unsigned char> data;  // the tile as read, for data()
  glm::vec3 extents{2, 4, 2};
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::canBuild() {
  return false;
}
bool NavMesh::isBuilt() const {
  return impl_ && !impl_->tile.empty();
}
void NavMesh::clear() {
  impl_ = std::make_unique<Impl>();
}
int NavMesh::polygonCount() const {
  return isBuilt() ? impl_->tile.polygonCount() : 0;
}
int NavMesh::linkCount() const {
  return isBuilt() ? impl_->tile.linkCount() : 0;
}

bool NavMesh::build(const std::vector<NavBox>&, const NavBuildSettings&, Log& log,
                    const std::vector<NavLink>&) {
  clear();
  log.warning("No navigation mesh built: this build has no Recast (it reads baked ones)");
  return false;
}

bool NavMesh::load(std::vector<unsigned char> data, const NavBuildSettings& settings, Log& log) {
  clear();
  std::string why;
  auto next = std::make_unique<Impl>();
  if (!next->tile.read(data, why)) {
    log.error("NavMesh: load failed: " + why);
    return false;
  }
  next->data = std::move(data);
  next->extents = settings.queryExtents;
  impl_ = std::move(next);
  return true;
}

const std::vector<unsigned char>& NavMesh::data() const {
  static const std::vector<unsigned char> kNone;
  return isBuilt() ? impl_->data : kNone;
}

bool NavMesh::findPath(const glm::vec3& from, const glm::vec3& to,
                       std::vector<glm::vec3>& corners) const {
  corners.clear();
  return isBuilt() && impl_->tile.findPath(from, to, impl_->extents, corners);
}

bool NavMesh::nearestPoint(const glm::vec3& point, glm::vec3& out) const {
  return isBuilt() && impl_->tile.nearest(point, impl_->extents, out) >= 0;
}

}  // namespace engine
