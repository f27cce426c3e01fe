#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/nav/PolygonSearch.h"

namespace engine {

// One navigation tile in Detour's serialised layout (tile format 7, 32-bit polygon refs, at
// most 6 vertices a polygon: what the navigation build writes and bakes), read and queried by
// our own code, so that a build without Detour (the browser's) finds the same paths as one with
// it. The polygon graph is laid out once: each polygon's neighbours with the portal between
// them; off-mesh links join the floor nearest their ends as Detour joins them.
// Queries are not thread-safe: they share search buffers (main thread only).
class NavTile {
 public:
  // Replaces the tile with the one in `data`; false (tile left empty) with a reason when the
  // bytes are not a whole tile of that layout or refer outside themselves.
  bool read(const std::vector<unsigned char>& data, std::string& why);
  bool empty() const { return polys_.empty(); }
  void clear();

  // Floor polygons, and off-mesh links joined to the floor at both ends.
  int polygonCount() const { return groundCount_; }
  int linkCount() const { return links_; }

  // The floor point nearest to `p` among the floor polygons within `extents` (half sizes) of
  // it: a point right above or below a polygon's floor counts by its height alone, less the
  // agent's climb height. -1 when there is none, else the polygon's index.
  int nearest(const glm::vec3& p, const glm::vec3& extents, glm::vec3& out) const;

  // Path over the floor from `from` to `to`, each snapped as nearest() does: the snapped start,
  // every turn (both ends of each off-mesh link taken) and the snapped end. False (and `corners`
  // emptied) when either point has no floor or the end's floor cannot be reached.
  bool findPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extents,
                std::vector<glm::vec3>& corners) const;

 private:
  struct Poly {
    int first = 0, count = 0;           // vertex indices: vertexIndex_[first .. first + count)
    int detailVert = 0, detailTri = 0;  // into detailVerts_ and detailTris_
    int detailTriCount = 0;
    bool link = false;  // an off-mesh link (two vertices: its ends), not floor
    glm::vec3 bmin{0.0f}, bmax{0.0f};
    std::uint16_t qmin[3] = {0, 0, 0}, qmax[3] = {0, 0, 0};  // bounds on the tile's grid
  };
  // A step from a polygon to a neighbour: the portal's two ends (equal for a link's end).
  struct Edge {
    int to;
    glm::vec3 left, right;
    glm::vec3 mid;
  };

  std::vector<glm::vec3> verts_;
  std::vector<int> vertexIndex_;
  std::vector<Poly> polys_;
  std::vector<glm::vec3> detailVerts_;
  std::vector<unsigned char> detailTris_;  // 4 bytes a triangle: 3 vertex indices, flags
  int groundCount_ = 0;
  // The floor polygons in the bounding-volume tree's order, with bounds on its grid; without a
  // tree, all floor polygons by index and their exact bounds.
  std::vector<int> searchOrder_;
  bool gridBounds_ = false;
  glm::vec3 tileMin_{0.0f}, tileMax_{0.0f};
  float quant_ = 0;
  int links_ = 0;
  float climb_ = 0;
  std::vector<int> first_;  // edges of polygon i: edges_[first_[i] .. first_[i + 1])
  std::vector<Edge> edges_;

  PolygonSearch finder_;
  mutable std::vector<int> corridor_;

  // The steps of read: each answers the fault it met, or null.
  class Bytes;
  struct Layout;
  struct Links;
  const char* readLayout(const Bytes& b, Layout& l);
  void readVertices(const std::vector<unsigned char>& data, const Bytes& b, const Layout& l);
  const char* readPolygons(const Bytes& b, const Layout& l, Links& links);
  const char* readDetailMeshes(const Bytes& b, const Layout& l);
  const char* readSearchTree(const Bytes& b, const Layout& l);
  const char* linkFloors(const Layout& l, Links& links);
  const char* linkOffMesh(const Bytes& b, const Layout& l, Links& links);
  void finishGraph(const Layout& l, const Links& links);

  glm::vec3 vert(const Poly& p, int k) const {
    return verts_[static_cast<std::size_t>(vertexIndex_[static_cast<std::size_t>(p.first + k)])];
  }
  bool closestOnPoly(int poly, const glm::vec3& p, glm::vec3& out) const;
  bool heightAt(int poly, const glm::vec3& p, float& h) const;
  int nearestGround(const glm::vec3& p, const glm::vec3& extents, glm::vec3& out) const;
  void joinLinks(const std::vector<std::pair<int, int>>& linkEnds,
                 const std::vector<glm::vec4>& linkData, const std::vector<bool>& bidir);
  const Edge* edge(int from, int to) const;
  void straighten(const glm::vec3& start, const glm::vec3& end, int a, int b,
                  std::vector<glm::vec3>& corners) const;
};

}  // namespace engine
