// The navigation mesh of a build without Recast/Detour (the WebAssembly build, whose toolchain
// has no Recast library): no mesh is ever built, so every query answers "no floor" and the
// climbers fall back to running straight at their target. Native builds use NavMesh.cpp.

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace engine {

struct NavMesh::Impl {
  std::vector<unsigned char> none;
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::canBuild() { return false; }
bool NavMesh::isBuilt() const { return false; }
void NavMesh::clear() {}
int NavMesh::polygonCount() const { return 0; }
int NavMesh::linkCount() const { return 0; }

bool NavMesh::build(const std::vector<NavBox>&, const NavBuildSettings&, Log& log,
                    const std::vector<NavLink>&) {
  log.warning("No navigation mesh: this build has no Recast");
  return false;
}

bool NavMesh::load(std::vector<unsigned char>, const NavBuildSettings&, Log& log) {
  log.warning("No navigation mesh: this build has no Detour to read one");
  return false;
}

const std::vector<unsigned char>& NavMesh::data() const { return impl_->none; }

bool NavMesh::findPath(const glm::vec3&, const glm::vec3&, std::vector<glm::vec3>& corners) const {
  corners.clear();
  return false;
}

bool NavMesh::nearestPoint(const glm::vec3&, glm::vec3&) const { return false; }

}  // namespace engine

