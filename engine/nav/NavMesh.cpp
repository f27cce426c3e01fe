#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/PolygonSearch.h"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;

// Recast reports build faults only through its context; without this they vanish.
class LogContext : public rcContext {
 public:
  explicit LogContext(Log& log) : rcContext(true), log_(log) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    std::string line = "NavMesh: " + std::string(msg, static_cast<std::size_t>(std::max(len, 0)));
    if (category == RC_LOG_ERROR)
      log_.error(line);
    else
      log_.warning(line);
  }

 private:
  Log& log_;
};

struct HeightfieldDel {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshDel {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDel {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

// The 8 corners of a box, turned by its yaw.
void boxCorners(const NavBox& b, float out[8][3]) {
  const float rad = glm::radians(b.yawDegrees);
  const float c = std::cos(rad), s = std::sin(rad);
  const glm::vec3 h = b.size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const float lx = (i & 1) ? h.x : -h.x;
    const float ly = (i & 2) ? h.y : -h.y;
    const float lz = (i & 4) ? h.z : -h.z;
    // Yaw about +y: forward (0,0,1) turns towards +x for positive angles.
    out[i][0] = b.center.x + lx * c + lz * s;
    out[i][1] = b.center.y + ly;
    out[i][2] = b.center.z - lx * s + lz * c;
  }
}

bool validBox(const NavBox& b) {
  return std::isfinite(b.center.x) && std::isfinite(b.center.y) && std::isfinite(b.center.z) &&
         std::isfinite(b.yawDegrees) && b.size.x > 0 && b.size.y > 0 && b.size.z > 0 &&
         std::isfinite(b.size.x) && std::isfinite(b.size.y) && std::isfinite(b.size.z);
}

bool fillBox(rcContext* ctx, const NavBox& b, rcHeightfield& hf, int mergeThreshold) {
  const float ch = hf.ch, cs = hf.cs;
  const float bottom = b.center.y - b.size.y * 0.5f - hf.bmin[1];
  const float top = b.center.y + b.size.y * 0.5f - hf.bmin[1];
  if (top < 0 || bottom > hf.bmax[1] - hf.bmin[1]) return true;
  const int smin = std::clamp(static_cast<int>(std::floor(bottom / ch)), 0, RC_SPAN_MAX_HEIGHT);
  const int smax = std::clamp(static_cast<int>(std::ceil(top / ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
  const unsigned char area = b.kind == NavBox::Kind::Walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
  const float rad = glm::radians(b.yawDegrees);
  const float c = std::cos(rad), s = std::sin(rad);
  // Obstacles grow by half a cell diagonal: any cell they touch has its centre inside.
  const float grow = b.kind == NavBox::Kind::Walkable ? 0.0f : cs * 0.7072f;
  const float hx = b.size.x * 0.5f + grow, hz = b.size.z * 0.5f + grow;
  const float ex = std::abs(c) * hx + std::abs(s) * hz, ez = std::abs(s) * hx + std::abs(c) * hz;
  const int x0 = std::max(0, static_cast<int>(std::floor((b.center.x - ex - hf.bmin[0]) / cs)));
  const int x1 =
      std::min(hf.width - 1, static_cast<int>(std::floor((b.center.x + ex - hf.bmin[0]) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((b.center.z - ez - hf.bmin[2]) / cs)));
  const int z1 =
      std::min(hf.height - 1, static_cast<int>(std::floor((b.center.z + ez - hf.bmin[2]) / cs)));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const float dx = hf.bmin[0] + (x + 0.5f) * cs - b.center.x;
      const float dz = hf.bmin[2] + (z + 0.5f) * cs - b.center.z;
      // World offset into the box's frame (inverse of the yaw).
      const float lx = dx * c - dz * s, lz = dx * s + dz * c;
      if (std::abs(lx) > hx || std::abs(lz) > hz) continue;
      if (!rcAddSpan(ctx, hf, x, z, static_cast<unsigned short>(smin),
                     static_cast<unsigned short>(smax), area, mergeThreshold))
        return false;
    }
  return true;
}

// Gives each square of `cells` cells one of four area ids, alternating in both directions, so
// that no region grows across a square's border (regions never join spans of different areas).
void cutIntoTiles(rcCompactHeightfield& chf, int cells) {
  for (int z = 0; z < chf.height; ++z)
    for (int x = 0; x < chf.width; ++x) {
      const rcCompactCell& c = chf.cells[x + z * chf.width];
      const auto area =
          static_cast<unsigned char>(RC_WALKABLE_AREA - ((x / cells) % 2 + 2 * ((z / cells) % 2)));
      for (unsigned int i = c.index, n = c.index + c.count; i < n; ++i)
        if (chf.areas[i] != RC_NULL_AREA) chf.areas[i] = area;
    }
}

}  // namespace

struct NavMesh::Impl {
  std::unique_ptr<dtNavMesh, NavMeshDel> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDel> query;
  dtQueryFilter filter;
  float extents[3] = {2, 4, 2};
  int polys = 0;
  int links = 0;
  std::vector<unsigned char> data;  // the tile as Detour serialises it
  mutable std::vector<dtPolyRef> pathPolys = std::vector<dtPolyRef>(kMaxPathPolys);
  mutable std::vector<float> straight = std::vector<float>(kMaxCorners * 3);

  // The polygon graph, laid out once at build time: Detour's own search finds each step's
  // portal by walking link lists and decoding references, which is most of a query's time.
  // Edges of polygon i are edges[first[i]] .. edges[first[i + 1]].
  struct Edge {
    int to;
    glm::vec3 mid;  // middle of the shared portal (the link's end point for a link polygon)
  };
  dtPolyRef refBase = 0;
  std::vector<int> first;
  std::vector<Edge> edges;
  PolygonSearch finder;
  mutable std::vector<int> corridor;  // polygon indices, start to end

  void layOutGraph(const dtNavMesh& m);
  int search(dtPolyRef startRef, dtPolyRef endRef, const float start[3], const float end[3]) const;

  // The latest points snapped and their answers: paths are asked again and again towards the
  // same few targets (a climbing point, a map's end), and the mesh does not change.
  struct Snapped {
    glm::vec3 point{0.0f};
    dtPolyRef ref = 0;
    float out[3] = {0, 0, 0};
    bool found = false;
  };
  struct Path {
    glm::vec3 from{0.0f}, to{0.0f};
    std::vector<glm::vec3> corners;
    bool found = false;
  };
  static constexpr std::size_t kPathMemo = 32;
  mutable std::vector<Path> paths;  // the latest answers of findPath, at most kPathMemo
  mutable std::size_t pathNext = 0;
  static constexpr int kSnapMemo = 16;
  mutable Snapped memo[kSnapMemo];
  mutable int memoCount = 0, memoNext = 0;

  bool snap(const glm::vec3& p, dtPolyRef& ref, float out[3]) const {
    for (int i = 0; i < memoCount; ++i)
      if (memo[i].point == p) {
        ref = memo[i].ref;
        std::copy(memo[i].out, memo[i].out + 3, out);
        return memo[i].found;
      }
    const bool found = snapNow(p, ref, out);
    Snapped& m = memo[memoNext];
    memoNext = (memoNext + 1) % kSnapMemo;
    memoCount = std::max(memoCount, memoNext == 0 ? kSnapMemo : memoNext);
    m.point = p;
    m.ref = ref;
    std::copy(out, out + 3, m.out);
    m.found = found;
    return found;
  }
  bool snapNow(const glm::vec3& p, dtPolyRef& ref, float out[3]) const {
    const float c[3] = {p.x, p.y, p.z};
    ref = 0;
    std::copy(c, c + 3, out);  // Detour leaves it unwritten when nothing is found
    dtStatus st = query->findNearestPoly(c, extents, &filter, &ref, out);
    if (dtStatusFailed(st) || ref == 0) return false;
    // Detour picks among polygons whose bounds touch the box; the point itself may lie outside.
    for (int k = 0; k < 3; ++k)
      if (std::abs(out[k] - c[k]) > extents[k]) return false;
    return true;
  }
};

void NavMesh::Impl::layOutGraph(const dtNavMesh& m) {
  const dtMeshTile* tile = m.getTile(0);
  if (!tile || !tile->header) return;
  refBase = m.getPolyRefBase(tile);
  const int n = tile->header->polyCount;
  auto passes = [this](const dtPoly& p) {
    return (p.flags & filter.getIncludeFlags()) != 0 && (p.flags & filter.getExcludeFlags()) == 0;
  };
  auto vert = [tile](int v) {
    const float* p = &tile->verts[v * 3];
    return glm::vec3(p[0], p[1], p[2]);
  };
  first.assign(static_cast<std::size_t>(n) + 1, 0);
  edges.clear();
  for (int i = 0; i < n; ++i) {
    first[static_cast<std::size_t>(i)] = static_cast<int>(edges.size());
    const dtPoly& from = tile->polys[i];
    if (!passes(from)) continue;
    for (unsigned int k = from.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
      const dtLink& l = tile->links[k];
      if (!l.ref) continue;
      const int to = static_cast<int>(m.decodePolyIdPoly(l.ref));
      const dtPoly& next = tile->polys[to];
      if (!passes(next)) continue;
      bool seen = false;  // the portal to a neighbour is the first link to it
      for (int e = first[static_cast<std::size_t>(i)]; e < static_cast<int>(edges.size()); ++e)
        seen = seen || edges[static_cast<std::size_t>(e)].to == to;
      if (seen) continue;
      glm::vec3 mid;
      if (from.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
        mid = vert(from.verts[l.edge]);
      } else if (next.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
        bool found = false;
        for (unsigned int b = next.firstLink; b != DT_NULL_LINK && !found; b = tile->links[b].next)
          if (tile->links[b].ref == (refBase | static_cast<dtPolyRef>(i))) {
            mid = vert(next.verts[tile->links[b].edge]);
            found = true;
          }
        if (!found) continue;
      } else {
        const int a = from.verts[l.edge], b = from.verts[(l.edge + 1) % from.vertCount];
        mid = (vert(a) + vert(b)) * 0.5f;
      }
      edges.push_back({to, mid});
    }
  }
  first[static_cast<std::size_t>(n)] = static_cast<int>(edges.size());
  finder.reset(n);
}

// The corridor from the start polygon to the end one (PolygonSearch: scored as Detour scores
// it, steps between portal middles, but with the distance left weighted above 1). Fills
// pathPolys and answers its length, 0 when the end cannot be reached.
int NavMesh::Impl::search(dtPolyRef startRef, dtPolyRef endRef, const float start[3],
                          const float end[3]) const {
  const int n = finder.polygons();
  const int s = static_cast<int>(mesh->decodePolyIdPoly(startRef));
  const int e = static_cast<int>(mesh->decodePolyIdPoly(endRef));
  if (s < 0 || s >= n || e < 0 || e >= n) return 0;
  if (!finder.search(first, edges, s, e, glm::vec3(start[0], start[1], start[2]),
                     glm::vec3(end[0], end[1], end[2]), corridor))
    return 0;
  const int count = static_cast<int>(corridor.size());
  if (count > kMaxPathPolys) return 0;
  for (int i = 0; i < count; ++i)
    pathPolys[static_cast<std::size_t>(i)] =
        refBase | static_cast<dtPolyRef>(corridor[static_cast<std::size_t>(i)]);
  return count;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::canBuild() {
  return true;
}

bool NavMesh::isBuilt() const {
  return impl_ && impl_->mesh && impl_->query;
}

void NavMesh::clear() {
  impl_ = std::make_unique<Impl>();
}

int NavMesh::polygonCount() const {
  return isBuilt() ? impl_->polys : 0;
}
int NavMesh::linkCount() const {
  return isBuilt() ? impl_->links : 0;
}

namespace {

// The stages of a build, in order. Each answers false with a reason in `why`.

// Grid bounds around the walkable boxes (with headroom above) and Recast's configuration.
bool configure(const std::vector<NavBox>& boxes, const NavBuildSettings& s, rcConfig& cfg,
               std::string& why) {
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
      s.agentMaxClimb < 0) {
    why = "cell sizes and agent height must be positive";
    return false;
  }
  float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
  float bmax[3] = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                   -std::numeric_limits<float>::max()};
  bool anyFloor = false;
  for (const NavBox& b : boxes) {
    if (!validBox(b)) {
      why = "a box has a non-positive or non-finite size or position";
      return false;
    }
    if (b.kind != NavBox::Kind::Walkable) continue;
    anyFloor = true;
    float c[8][3];
    boxCorners(b, c);
    for (auto& v : c)
      for (int k = 0; k < 3; ++k) {
        bmin[k] = std::min(bmin[k], v[k]);
        bmax[k] = std::max(bmax[k], v[k]);
      }
  }
  if (!anyFloor) {
    why = "no walkable box";
    return false;
  }
  bmax[1] += s.agentHeight + s.cellHeight;

  cfg = rcConfig{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  // Floor reaching the bounds is eroded there too: cells off the grid count as walls.
  cfg.borderSize = 0;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) {
    why = "empty bounds";
    return false;
  }
  if (static_cast<long long>(cfg.width) * cfg.height > 40'000'000LL) {
    why = "area too large for the cell size";
    return false;
  }
  return true;
}

// The boxes as solid spans, filtered to what an agent can stand on, compacted and eroded by
// the agent radius.
std::unique_ptr<rcCompactHeightfield, CompactDel> rasterise(rcContext& ctx,
                                                            const std::vector<NavBox>& boxes,
                                                            const rcConfig& cfg, std::string& why) {
  std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    why = "out of memory (heightfield)";
    return nullptr;
  }
  // Boxes go in as solid columns (a surface rasteriser would leave floor inside a tall box).
  // Floor takes the cells whose centre it covers; obstacles every cell they touch, so that
  // no thin wall slips between cell centres. Floor goes in first, whatever the order of the
  // boxes: Recast keeps an obstacle's top unwalkable only when the obstacle is added last.
  for (const NavBox::Kind kind : {NavBox::Kind::Walkable, NavBox::Kind::Obstacle})
    for (const NavBox& b : boxes)
      if (b.kind == kind && !fillBox(&ctx, b, *solid, cfg.walkableClimb)) {
        why = "out of memory (spans)";
        return nullptr;
      }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    why = "compact heightfield";
    return nullptr;
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    why = "erosion";
    return nullptr;
  }
  return chf;
}

// Cuts the floor into regions (optionally first into squares, see regionTileSize).
bool partition(rcContext& ctx, const NavBuildSettings& s, const rcConfig& cfg,
               rcCompactHeightfield& chf, std::string& why) {
  if (s.regionTileSize > 0)
    cutIntoTiles(chf, std::max(1, static_cast<int>(s.regionTileSize / cfg.cs)));
  switch (s.partition) {
    case NavBuildSettings::Partition::Watershed:
      if (!rcBuildDistanceField(&ctx, chf)) {
        why = "distance field";
        return false;
      }
      if (!rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        why = "regions";
        return false;
      }
      break;
    case NavBuildSettings::Partition::Monotone:
      if (!rcBuildRegionsMonotone(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        why = "regions";
        return false;
      }
      break;
  }
  return true;
}

struct Polygons {
  std::unique_ptr<rcPolyMesh, PolyMeshDel> mesh;
  std::unique_ptr<rcPolyMeshDetail, DetailDel> detail;  // null: Detour triangulates
};

// Region outlines into polygons (and sampled detail when asked for), flagged walkable.
bool polygonise(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, Polygons& out,
                std::string& why) {
  std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    why = "contours";
    return false;
  }
  out.mesh.reset(rcAllocPolyMesh());
  if (!out.mesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *out.mesh)) {
    why = "polygon mesh";
    return false;
  }
  // Without sampling Detour triangulates the polygons itself, which is exact for flat boxes
  // (and Recast's own unsampled detail pass is not safe on long polygons).
  if (cfg.detailSampleDist > 0) {
    out.detail.reset(rcAllocPolyMeshDetail());
    if (!out.detail || !rcBuildPolyMeshDetail(&ctx, *out.mesh, chf, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *out.detail)) {
      why = "detail mesh";
      return false;
    }
  }
  rcPolyMesh& pm = *out.mesh;
  if (pm.npolys <= 0) {
    why = "no floor is left once walls and the agent radius are taken";
    return false;
  }
  if (pm.nverts >= 0xffff) {
    why = "too many vertices for one mesh";
    return false;
  }
  // The default query filter skips polygons whose flags are all zero.
  for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] != RC_NULL_AREA ? kWalkFlag : 0;
  return true;
}

// Detour's serialised tile: the polygons and the links.
bool tileData(const Polygons& polys, const std::vector<NavLink>& links, const NavBuildSettings& s,
              const rcConfig& cfg, std::vector<unsigned char>& out, std::string& why) {
  std::vector<float> linkVerts;
  std::vector<float> linkRad;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned char> linkAreas, linkDir;
  std::vector<unsigned int> linkIds;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const NavLink& l = links[i];
    linkVerts.insert(linkVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    linkRad.push_back(l.radius);
    linkFlags.push_back(kWalkFlag);
    linkAreas.push_back(RC_WALKABLE_AREA);
    linkDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    linkIds.push_back(static_cast<unsigned int>(i + 1));
  }
  const rcPolyMesh& pm = *polys.mesh;
  dtNavMeshCreateParams params{};
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  if (const rcPolyMeshDetail* d = polys.detail.get()) {
    params.detailMeshes = d->meshes;
    params.detailVerts = d->verts;
    params.detailVertsCount = d->nverts;
    params.detailTris = d->tris;
    params.detailTriCount = d->ntris;
  }
  if (!links.empty()) {
    params.offMeshConVerts = linkVerts.data();
    params.offMeshConRad = linkRad.data();
    params.offMeshConFlags = linkFlags.data();
    params.offMeshConAreas = linkAreas.data();
    params.offMeshConDir = linkDir.data();
    params.offMeshConUserID = linkIds.data();
    params.offMeshConCount = static_cast<int>(links.size());
  }
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    why = "navigation data";
    return false;
  }
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace

bool NavMesh::build(const std::vector<NavBox>& boxes, const NavBuildSettings& s, Log& log,
                    const std::vector<NavLink>& links) {
  clear();
  std::string why;
  rcConfig cfg{};
  LogContext ctx(log);
  Polygons polys;
  std::vector<unsigned char> data;
  bool ok = configure(boxes, s, cfg, why);
  if (ok) {
    auto chf = rasterise(ctx, boxes, cfg, why);
    ok = chf && partition(ctx, s, cfg, *chf, why) && polygonise(ctx, cfg, *chf, polys, why);
  }
  ok = ok && tileData(polys, links, s, cfg, data, why) &&
       adopt(std::move(data), s.queryExtents, why);
  if (!ok) log.error("NavMesh: build failed: " + why);
  return ok;
}

bool NavMesh::load(std::vector<unsigned char> data, const NavBuildSettings& settings, Log& log) {
  clear();
  std::string why;
  if (adopt(std::move(data), settings.queryExtents, why)) return true;
  log.error("NavMesh: load failed: " + why);
  return false;
}

const std::vector<unsigned char>& NavMesh::data() const {
  static const std::vector<unsigned char> kNone;
  return isBuilt() ? impl_->data : kNone;
}

bool NavMesh::adopt(std::vector<unsigned char> data, const glm::vec3& queryExtents,
                    std::string& why) {
  if (data.size() < sizeof(dtMeshHeader) || data.size() > (1u << 30)) {
    why = "navigation data of a wrong size";
    return false;
  }
  // Detour frees its copy with the mesh; ours stays for data().
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!copy) {
    why = "out of memory (mesh)";
    return false;
  }
  std::copy(data.begin(), data.end(), copy);
  std::unique_ptr<dtNavMesh, NavMeshDel> mesh(dtAllocNavMesh());
  if (!mesh) {
    dtFree(copy);
    why = "out of memory (mesh)";
    return false;
  }
  if (dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    dtFree(copy);
    why = "navigation data not readable (wrong format or version)";
    return false;
  }
  const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh).getTile(0);
  if (!tile || !tile->header) {
    why = "navigation data without a tile";
    return false;
  }
  const dtMeshHeader& h = *tile->header;
  std::unique_ptr<dtNavMeshQuery, QueryDel> query(dtAllocNavMeshQuery());
  // One search node per polygon suffices for a single-tile mesh; keep a floor for small meshes.
  const int nodes = std::clamp(h.polyCount + 64, 256, 65535);
  if (!query || dtStatusFailed(query->init(mesh.get(), nodes))) {
    why = "query init";
    return false;
  }

  auto next = std::make_unique<Impl>();
  next->polys = h.polyCount - h.offMeshConCount;
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& p = tile->polys[i];
    if (p.getType() != DT_POLYTYPE_OFFMESH_CONNECTION) continue;
    int n = 0;
    for (unsigned int k = p.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) ++n;
    if (n >= 2) ++next->links;
  }
  next->extents[0] = queryExtents.x;
  next->extents[1] = queryExtents.y;
  next->extents[2] = queryExtents.z;
  next->mesh = std::move(mesh);
  next->query = std::move(query);
  next->data = std::move(data);
  next->layOutGraph(*next->mesh);
  impl_ = std::move(next);
  return true;
}

bool NavMesh::findPath(const glm::vec3& from, const glm::vec3& to,
                       std::vector<glm::vec3>& corners) const {
  corners.clear();
  if (!isBuilt()) return false;
  // A climber waiting at its point asks the same path again at every refresh: the latest
  // answers are kept (the mesh does not change).
  const Impl& im = *impl_;
  for (const Impl::Path& p : im.paths)
    if (p.from == from && p.to == to) {
      corners.assign(p.corners.begin(), p.corners.end());
      return p.found;
    }
  const bool found = findPathNow(from, to, corners);
  if (im.paths.size() < Impl::kPathMemo) im.paths.emplace_back();
  Impl::Path& p = im.paths[im.pathNext];
  im.pathNext = (im.pathNext + 1) % Impl::kPathMemo;
  p.from = from;
  p.to = to;
  p.corners.assign(corners.begin(), corners.end());
  p.found = found;
  return found;
}

bool NavMesh::findPathNow(const glm::vec3& from, const glm::vec3& to,
                          std::vector<glm::vec3>& corners) const {
  const Impl& im = *impl_;
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (!im.snap(from, startRef, start) || !im.snap(to, endRef, end)) return false;

  // Only a whole corridor counts: a partial one leads to the floor nearest the target.
  const int count = im.search(startRef, endRef, start, end);
  if (count <= 0) return false;

  int n = 0;
  dtStatus st = im.query->findStraightPath(start, end, im.pathPolys.data(), count,
                                           im.straight.data(), nullptr, nullptr, &n, kMaxCorners);
  if (dtStatusFailed(st) || n < 1) return false;
  corners.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i)
    corners.emplace_back(im.straight[i * 3], im.straight[i * 3 + 1], im.straight[i * 3 + 2]);
  // Start and end on the same spot: still a path (start and end corner).
  if (corners.size() == 1) corners.push_back(corners.front());
  return true;
}

bool NavMesh::nearestPoint(const glm::vec3& point, glm::vec3& out) const {
  if (!isBuilt()) return false;
  dtPolyRef ref = 0;
  float p[3];
  if (!impl_->snap(point, ref, p)) return false;
  out = glm::vec3(p[0], p[1], p[2]);
  return true;
}

}  // namespace engine
