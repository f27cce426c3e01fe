#include "engine/nav/NavTile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// The serialised layout: a header, then vertices, polygons, links (room for them: filled when
// Detour loads a tile, so unused here), detail meshes, detail vertices, detail triangles, the
// bounding-volume tree and the off-mesh links, each a whole number of 4-byte words.
constexpr std::int32_t kMagic = 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V';
constexpr std::int32_t kVersion = 7;
constexpr int kMaxVertsPerPoly = 6;
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kPolySize = 32;
constexpr std::size_t kLinkSize = 12;
constexpr std::size_t kDetailMeshSize = 12;
constexpr std::size_t kBvNodeSize = 16;
constexpr std::size_t kOffMeshSize = 36;
constexpr std::uint16_t kExternalLink = 0x8000;
constexpr int kLinkPolygon = 1;  // polygon type of an off-mesh link
constexpr std::uint8_t kBidirectional = 1;

// Twice the signed area of the triangle a, b, c seen from above, in Detour's orientation: the
// funnel's left and right are the ones its portals are written in.
float triArea2D(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float acx = c.x - a.x, acz = c.z - a.z;
  return acx * abz - abx * acz;
}

bool same(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < (1.0f / 16384.0f) * (1.0f / 16384.0f);
}

// Squared distance, seen from above, from p to the segment a-b, and where along it (0..1).
float segmentDistance2D(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, float& t) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float d = dx * dx + dz * dz;
  t = d > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / d, 0.0f, 1.0f) : 0.0f;
  const float ex = a.x + t * dx - p.x, ez = a.z + t * dz - p.z;
  return ex * ex + ez * ez;
}

}  // namespace

void NavTile::clear() {
  *this = NavTile();
}

class NavTile::Bytes {
 public:
  explicit Bytes(const std::vector<unsigned char>& d) : d_(d) {}
  bool has(std::size_t at, std::size_t n) const { return at <= d_.size() && n <= d_.size() - at; }
  template <class T>
  T get(std::size_t at) const {
    T v;
    std::memcpy(&v, d_.data() + at, sizeof v);  // little-endian on every target we build
    return v;
  }
  glm::vec3 vec3(std::size_t at) const {
    return {get<float>(at), get<float>(at + 4), get<float>(at + 8)};
  }

 private:
  const std::vector<unsigned char>& d_;
};

struct NavTile::Layout {
  int polyCount = 0, vertCount = 0, maxLinks = 0, detailMeshCount = 0, detailVertCount = 0,
      detailTriCount = 0, bvNodes = 0, offMeshCount = 0, offMeshBase = 0;
  std::size_t vertsAt = 0, polysAt = 0, detailMeshesAt = 0, detailVertsAt = 0, detailTrisAt = 0,
              bvAt = 0, offMeshAt = 0;
};

// What the polygons' read hands on to their linking: each polygon's neighbours across its edges
// (index + 1, 0 for none), whether the default filter lets it through (a polygon with no flag
// is not walked), and the steps found so far from each.
struct NavTile::Links {
  std::vector<std::array<std::uint16_t, kMaxVertsPerPoly>> neis;
  std::vector<bool> walkable;
  std::vector<std::vector<Edge>> out;
  // The first step from `from` to each neighbour.
  void add(int from, const Edge& e) {
    auto& list = out[static_cast<std::size_t>(from)];
    if (std::none_of(list.begin(), list.end(), [&e](const Edge& x) { return x.to == e.to; }))
      list.push_back(e);
  }
};

bool NavTile::read(const std::vector<unsigned char>& data, std::string& why) {
  clear();
  const Bytes b(data);
  Layout l;
  Links links;
  const char* fault = readLayout(b, l);
  if (!fault) {
    readVertices(data, b, l);
    fault = readPolygons(b, l, links);
  }
  if (!fault) fault = readDetailMeshes(b, l);
  if (!fault) fault = readSearchTree(b, l);
  if (!fault) fault = linkFloors(l, links);
  if (!fault) fault = linkOffMesh(b, l, links);
  if (fault) {
    clear();
    why = fault;
    return false;
  }
  finishGraph(l, links);
  return true;
}

const char* NavTile::readLayout(const Bytes& b, Layout& l) {
  if (!b.has(0, kHeaderSize)) return "shorter than a tile's header";
  if (b.get<std::int32_t>(0) != kMagic) return "not a navigation tile";
  if (b.get<std::int32_t>(4) != kVersion) return "a navigation tile of another version";
  const auto count = [&b](std::size_t at) { return b.get<std::int32_t>(at); };
  l.polyCount = count(24), l.vertCount = count(28), l.maxLinks = count(32);
  l.detailMeshCount = count(36), l.detailVertCount = count(40), l.detailTriCount = count(44);
  l.bvNodes = count(48), l.offMeshCount = count(52), l.offMeshBase = count(56);
  climb_ = b.get<float>(68);
  tileMin_ = b.vec3(72);
  tileMax_ = b.vec3(84);
  quant_ = b.get<float>(96);
  for (int n : {l.polyCount, l.vertCount, l.maxLinks, l.detailMeshCount, l.detailVertCount,
                l.detailTriCount, l.bvNodes, l.offMeshCount, l.offMeshBase})
    if (n < 0 || n > (1 << 24)) return "a tile with a count out of range";
  if (l.offMeshBase > l.polyCount || l.detailMeshCount > l.polyCount)
    return "a tile whose polygon counts disagree";

  std::size_t at = kHeaderSize;
  l.vertsAt = at;
  at += static_cast<std::size_t>(l.vertCount) * 12;
  l.polysAt = at;
  at += static_cast<std::size_t>(l.polyCount) * kPolySize;
  at += static_cast<std::size_t>(l.maxLinks) * kLinkSize;
  l.detailMeshesAt = at;
  at += static_cast<std::size_t>(l.detailMeshCount) * kDetailMeshSize;
  l.detailVertsAt = at;
  at += static_cast<std::size_t>(l.detailVertCount) * 12;
  l.detailTrisAt = at;
  at += static_cast<std::size_t>(l.detailTriCount) * 4;
  l.bvAt = at;
  at += static_cast<std::size_t>(l.bvNodes) * kBvNodeSize;
  l.offMeshAt = at;
  at += static_cast<std::size_t>(l.offMeshCount) * kOffMeshSize;
  if (!b.has(0, at)) return "a tile cut short";
  return nullptr;
}

void NavTile::readVertices(const std::vector<unsigned char>& data, const Bytes& b,
                           const Layout& l) {
  verts_.resize(static_cast<std::size_t>(l.vertCount));
  for (int i = 0; i < l.vertCount; ++i)
    verts_[static_cast<std::size_t>(i)] = b.vec3(l.vertsAt + 12 * static_cast<std::size_t>(i));
  detailVerts_.resize(static_cast<std::size_t>(l.detailVertCount));
  for (int i = 0; i < l.detailVertCount; ++i)
    detailVerts_[static_cast<std::size_t>(i)] =
        b.vec3(l.detailVertsAt + 12 * static_cast<std::size_t>(i));
  detailTris_.assign(
      data.begin() + static_cast<std::ptrdiff_t>(l.detailTrisAt),
      data.begin() + static_cast<std::ptrdiff_t>(l.detailTrisAt +
                                                 4 * static_cast<std::size_t>(l.detailTriCount)));
}

const char* NavTile::readPolygons(const Bytes& b, const Layout& l, Links& links) {
  polys_.resize(static_cast<std::size_t>(l.polyCount));
  links.neis.resize(static_cast<std::size_t>(l.polyCount));
  links.walkable.resize(static_cast<std::size_t>(l.polyCount));
  groundCount_ = l.offMeshBase;
  for (int i = 0; i < l.polyCount; ++i) {
    const std::size_t p = l.polysAt + kPolySize * static_cast<std::size_t>(i);
    Poly& poly = polys_[static_cast<std::size_t>(i)];
    poly.count = b.get<std::uint8_t>(p + 30);
    poly.link = (b.get<std::uint8_t>(p + 31) >> 6) == kLinkPolygon;
    links.walkable[static_cast<std::size_t>(i)] = b.get<std::uint16_t>(p + 28) != 0;
    if (poly.count < (poly.link ? 2 : 3) || poly.count > kMaxVertsPerPoly ||
        poly.link != (i >= l.offMeshBase))
      return "a tile with a malformed polygon";
    poly.first = static_cast<int>(vertexIndex_.size());
    for (int k = 0; k < poly.count; ++k) {
      const std::uint16_t v = b.get<std::uint16_t>(p + 4 + 2 * static_cast<std::size_t>(k));
      if (v >= l.vertCount) return "a tile's polygon refers to a missing vertex";
      vertexIndex_.push_back(v);
      links.neis[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
          b.get<std::uint16_t>(p + 16 + 2 * static_cast<std::size_t>(k));
    }
    poly.bmin = poly.bmax = vert(poly, 0);
    for (int k = 1; k < poly.count; ++k) {
      poly.bmin = glm::min(poly.bmin, vert(poly, k));
      poly.bmax = glm::max(poly.bmax, vert(poly, k));
    }
  }
  return nullptr;
}

const char* NavTile::readDetailMeshes(const Bytes& b, const Layout& l) {
  for (int i = 0; i < l.detailMeshCount && i < groundCount_; ++i) {
    const std::size_t d = l.detailMeshesAt + kDetailMeshSize * static_cast<std::size_t>(i);
    Poly& poly = polys_[static_cast<std::size_t>(i)];
    const std::uint32_t vertBase = b.get<std::uint32_t>(d), triBase = b.get<std::uint32_t>(d + 4);
    const int dv = b.get<std::uint8_t>(d + 8), dt = b.get<std::uint8_t>(d + 9);
    if (vertBase + static_cast<std::uint32_t>(dv) > static_cast<std::uint32_t>(l.detailVertCount) ||
        triBase + static_cast<std::uint32_t>(dt) > static_cast<std::uint32_t>(l.detailTriCount))
      return "a tile's detail mesh lies outside it";
    for (int t = 0; t < dt; ++t)
      for (int k = 0; k < 3; ++k)
        if (detailTris_[4 * (triBase + static_cast<std::uint32_t>(t)) +
                        static_cast<std::uint32_t>(k)] >= poly.count + dv)
          return "a tile's detail triangle refers to a missing vertex";
    poly.detailVert = static_cast<int>(vertBase);
    poly.detailTri = static_cast<int>(triBase);
    poly.detailTriCount = dt;
    for (int k = 0; k < dv; ++k) {
      poly.bmin = glm::min(poly.bmin, detailVerts_[vertBase + static_cast<std::uint32_t>(k)]);
      poly.bmax = glm::max(poly.bmax, detailVerts_[vertBase + static_cast<std::uint32_t>(k)]);
    }
  }
  return nullptr;
}

// The nearest floor is looked for as Detour looks for it: among the polygons whose bounds on
// the tree's grid (a cell on every axis) touch the box, in the tree's order.
const char* NavTile::readSearchTree(const Bytes& b, const Layout& l) {
  gridBounds_ = l.bvNodes > 0 && quant_ > 0;
  for (int n = 0; n < l.bvNodes; ++n) {
    const std::size_t node = l.bvAt + kBvNodeSize * static_cast<std::size_t>(n);
    const std::int32_t i = b.get<std::int32_t>(node + 12);
    if (i < 0) continue;  // an inner node
    if (i >= groundCount_) return "a tile's bounding volume names a missing polygon";
    // Room is kept for twice as many nodes as polygons; those left over are zero, naming
    // polygon 0 again with empty bounds.
    if (std::find(searchOrder_.begin(), searchOrder_.end(), i) != searchOrder_.end()) continue;
    Poly& poly = polys_[static_cast<std::size_t>(i)];
    for (int k = 0; k < 3; ++k) {
      poly.qmin[k] = b.get<std::uint16_t>(node + 2 * static_cast<std::size_t>(k));
      poly.qmax[k] = b.get<std::uint16_t>(node + 6 + 2 * static_cast<std::size_t>(k));
    }
    searchOrder_.push_back(i);
  }
  if (!gridBounds_)
    for (int i = 0; i < groundCount_; ++i) searchOrder_.push_back(i);
  return nullptr;
}

// Floor to floor: a step across each shared edge, the first one to each neighbour.
const char* NavTile::linkFloors(const Layout& l, Links& links) {
  links.out.resize(static_cast<std::size_t>(l.polyCount));
  for (int i = 0; i < groundCount_; ++i) {
    if (!links.walkable[static_cast<std::size_t>(i)]) continue;
    const Poly& poly = polys_[static_cast<std::size_t>(i)];
    for (int k = 0; k < poly.count; ++k) {
      const std::uint16_t n = links.neis[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
      if (n == 0 || (n & kExternalLink)) continue;
      const int to = n - 1;
      if (to >= groundCount_) return "a tile's polygon has a missing neighbour";
      if (!links.walkable[static_cast<std::size_t>(to)]) continue;
      const glm::vec3 left = vert(poly, k), right = vert(poly, (k + 1) % poly.count);
      links.add(i, {to, left, right, (left + right) * 0.5f});
    }
  }
  return nullptr;
}

// Off-mesh links: each end joins the floor polygon nearest it (within the link's radius across
// and the climb height up or down), and moves onto that floor. The start is always an entry;
// the end one only for a link both ways.
const char* NavTile::linkOffMesh(const Bytes& b, const Layout& l, Links& links) {
  for (int c = 0; c < l.offMeshCount; ++c) {
    const std::size_t o = l.offMeshAt + kOffMeshSize * static_cast<std::size_t>(c);
    const glm::vec3 ends[2] = {b.vec3(o), b.vec3(o + 12)};
    const float rad = b.get<float>(o + 24);
    const int poly = b.get<std::uint16_t>(o + 28);
    const bool both = (b.get<std::uint8_t>(o + 30) & kBidirectional) != 0;
    if (poly < groundCount_ || poly >= l.polyCount) return "a tile's off-mesh link has no polygon";
    if (!links.walkable[static_cast<std::size_t>(poly)]) continue;
    const glm::vec3 ext(rad, climb_, rad);
    int joined = 0;
    for (int side = 0; side < 2; ++side) {
      glm::vec3 at{0.0f};
      const int land = nearestGround(ends[side], ext, at);
      if (land < 0) continue;
      const float dx = at.x - ends[side].x, dz = at.z - ends[side].z;
      if (dx * dx + dz * dz > rad * rad) continue;
      const Poly& lp = polys_[static_cast<std::size_t>(poly)];
      verts_[static_cast<std::size_t>(vertexIndex_[static_cast<std::size_t>(lp.first + side)])] =
          at;
      links.add(poly, {land, at, at, at});
      if (side == 0 || both) links.add(land, {poly, at, at, at});
      ++joined;
    }
    if (joined == 2) ++links_;
  }
  return nullptr;
}

// The steps laid out polygon by polygon, the search sized for them.
void NavTile::finishGraph(const Layout& l, const Links& links) {
  first_.assign(static_cast<std::size_t>(l.polyCount) + 1, 0);
  for (int i = 0; i < l.polyCount; ++i) {
    first_[static_cast<std::size_t>(i)] = static_cast<int>(edges_.size());
    for (const Edge& e : links.out[static_cast<std::size_t>(i)]) edges_.push_back(e);
  }
  first_[static_cast<std::size_t>(l.polyCount)] = static_cast<int>(edges_.size());
  finder_.reset(l.polyCount);
  // Polygons left unwalkable stay in the graph without steps, so nearest() skips them too.
  for (int i = 0; i < groundCount_; ++i)
    if (!links.walkable[static_cast<std::size_t>(i)])
      polys_[static_cast<std::size_t>(i)].detailTriCount = -1;
}

bool NavTile::heightAt(int index, const glm::vec3& p, float& h) const {
  const Poly& poly = polys_[static_cast<std::size_t>(index)];
  auto corner = [this, &poly](int v) {
    return v < poly.count
               ? vert(poly, v)
               : detailVerts_[static_cast<std::size_t>(poly.detailVert + v - poly.count)];
  };
  for (int t = 0; t < poly.detailTriCount; ++t) {
    const unsigned char* tri = &detailTris_[4 * static_cast<std::size_t>(poly.detailTri + t)];
    const glm::vec3 a = corner(tri[0]), v0 = corner(tri[2]) - a, v1 = corner(tri[1]) - a;
    const glm::vec3 v2 = p - a;
    float denom = v0.x * v1.z - v0.z * v1.x;
    if (std::abs(denom) < 1e-6f) continue;  // a sliver seen from above
    float u = v1.z * v2.x - v1.x * v2.z;
    float v = v0.x * v2.z - v0.z * v2.x;
    if (denom < 0) denom = -denom, u = -u, v = -v;
    if (u >= 0 && v >= 0 && u + v <= denom) {
      h = a.y + (v0.y * u + v1.y * v) / denom;
      return true;
    }
  }
  return false;
}

bool NavTile::closestOnPoly(int index, const glm::vec3& p, glm::vec3& out) const {
  const Poly& poly = polys_[static_cast<std::size_t>(index)];
  bool inside = false;
  for (int i = 0, j = poly.count - 1; i < poly.count; j = i++) {
    const glm::vec3 vi = vert(poly, i), vj = vert(poly, j);
    if ((vi.z > p.z) != (vj.z > p.z) && p.x < (vj.x - vi.x) * (p.z - vi.z) / (vj.z - vi.z) + vi.x)
      inside = !inside;
  }
  float h = 0;
  if (inside && heightAt(index, p, h)) {
    out = {p.x, h, p.z};
    return true;
  }
  // Outside (or on an edge no triangle claims): the nearest point, seen from above, on the
  // edges of the polygon's triangles, which for a point outside lies on its boundary.
  auto corner = [this, &poly](int v) {
    return v < poly.count
               ? vert(poly, v)
               : detailVerts_[static_cast<std::size_t>(poly.detailVert + v - poly.count)];
  };
  float best = std::numeric_limits<float>::max();
  auto consider = [&](const glm::vec3& a, const glm::vec3& b) {
    float t = 0;
    const float d = segmentDistance2D(p, a, b, t);
    if (d < best) {
      best = d;
      out = a + (b - a) * t;
    }
  };
  if (poly.detailTriCount > 0) {
    for (int t = 0; t < poly.detailTriCount; ++t) {
      const unsigned char* tri = &detailTris_[4 * static_cast<std::size_t>(poly.detailTri + t)];
      for (int k = 0; k < 3; ++k) consider(corner(tri[k]), corner(tri[(k + 1) % 3]));
    }
  } else {
    for (int k = 0; k < poly.count; ++k) consider(vert(poly, k), vert(poly, (k + 1) % poly.count));
  }
  return inside;
}

int NavTile::nearestGround(const glm::vec3& p, const glm::vec3& ext, glm::vec3& out) const {
  const glm::vec3 lo = p - ext, hi = p + ext;
  std::uint16_t qlo[3] = {0, 0, 0}, qhi[3] = {0, 0, 0};
  if (gridBounds_) {
    for (int k = 0; k < 3; ++k) {
      const float a = std::clamp(lo[k], tileMin_[k], tileMax_[k]) - tileMin_[k];
      const float z = std::clamp(hi[k], tileMin_[k], tileMax_[k]) - tileMin_[k];
      qlo[k] = static_cast<std::uint16_t>(static_cast<std::uint16_t>(quant_ * a) & 0xfffe);
      qhi[k] = static_cast<std::uint16_t>(static_cast<std::uint16_t>(quant_ * z + 1) | 1);
    }
  }
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (int i : searchOrder_) {
    const Poly& poly = polys_[static_cast<std::size_t>(i)];
    if (poly.detailTriCount < 0) continue;  // not walkable
    if (gridBounds_) {
      if (qlo[0] > poly.qmax[0] || qhi[0] < poly.qmin[0] || qlo[1] > poly.qmax[1] ||
          qhi[1] < poly.qmin[1] || qlo[2] > poly.qmax[2] || qhi[2] < poly.qmin[2])
        continue;
    } else if (poly.bmin.x > hi.x || poly.bmax.x < lo.x || poly.bmin.y > hi.y ||
               poly.bmax.y < lo.y || poly.bmin.z > hi.z || poly.bmax.z < lo.z) {
      continue;
    }
    glm::vec3 c{0.0f};
    const bool over = closestOnPoly(i, p, c);
    // Right above or below the floor, a point within the climb height is on it.
    float d;
    if (over) {
      d = std::abs(p.y - c.y) - climb_;
      d = d > 0 ? d * d : 0;
    } else {
      const glm::vec3 diff = p - c;
      d = glm::dot(diff, diff);
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      out = c;
    }
  }
  return best;
}

int NavTile::nearest(const glm::vec3& p, const glm::vec3& extents, glm::vec3& out) const {
  glm::vec3 c{0.0f};
  const int poly = nearestGround(p, extents, c);
  // The polygon's bounds touch the box; its nearest point may still lie outside it.
  if (poly < 0 || std::abs(c.x - p.x) > extents.x || std::abs(c.y - p.y) > extents.y ||
      std::abs(c.z - p.z) > extents.z)
    return -1;
  out = c;
  return poly;
}

const NavTile::Edge* NavTile::edge(int from, int to) const {
  for (int k = first_[static_cast<std::size_t>(from)];
       k < first_[static_cast<std::size_t>(from) + 1]; ++k)
    if (edges_[static_cast<std::size_t>(k)].to == to) return &edges_[static_cast<std::size_t>(k)];
  return nullptr;
}

// The corridor's floor polygons a..b pulled straight from `start` to `end` (the funnel: the
// path bends only at a portal's end that the straight line would cross).
void NavTile::straighten(const glm::vec3& start, const glm::vec3& end, int a, int b,
                         std::vector<glm::vec3>& corners) const {
  auto push = [&corners](const glm::vec3& p) {
    if (corners.empty() || !same(corners.back(), p)) corners.push_back(p);
  };
  push(start);
  glm::vec3 apex = start, left = start, right = start;
  int apexAt = 0, leftAt = 0, rightAt = 0;
  const int portals = b - a;  // between consecutive polygons; then the end as the last one
  for (int i = 0; i <= portals; ++i) {
    glm::vec3 l = end, r = end;
    if (i < portals) {
      const Edge* e = edge(corridor_[static_cast<std::size_t>(a + i)],
                           corridor_[static_cast<std::size_t>(a + i + 1)]);
      l = e->left;
      r = e->right;
      if (i == 0) {  // starting right on the first portal: it is passed already
        float t = 0;
        if (segmentDistance2D(apex, l, r, t) < 0.001f * 0.001f) continue;
      }
    }
    if (triArea2D(apex, right, r) <= 0) {
      if (same(apex, right) || triArea2D(apex, left, r) > 0) {
        right = r;
        rightAt = i;
      } else {  // the right side crossed the left: the left end is a corner
        apex = left;
        apexAt = leftAt;
        push(apex);
        right = apex;
        rightAt = apexAt;
        i = apexAt;
        continue;
      }
    }
    if (triArea2D(apex, left, l) >= 0) {
      if (same(apex, left) || triArea2D(apex, right, l) < 0) {
        left = l;
        leftAt = i;
      } else {
        apex = right;
        apexAt = rightAt;
        push(apex);
        left = apex;
        leftAt = apexAt;
        i = apexAt;
        continue;
      }
    }
  }
  push(end);
}

bool NavTile::findPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extents,
                       std::vector<glm::vec3>& corners) const {
  corners.clear();
  if (empty()) return false;
  glm::vec3 start{0.0f}, end{0.0f};
  const int s = nearest(from, extents, start);
  const int e = s < 0 ? -1 : nearest(to, extents, end);
  if (e < 0) return false;
  if (!finder_.search(first_, edges_, s, e, start, end, corridor_)) return false;
  const int n = static_cast<int>(corridor_.size());
  // Floor runs between links: each pulled straight, a link's two ends taken as corners.
  int runStart = 0;
  glm::vec3 from3 = start;
  for (int i = 0; i < n; ++i) {
    if (!polys_[static_cast<std::size_t>(corridor_[static_cast<std::size_t>(i)])].link) continue;
    const glm::vec3 entry =
        edge(corridor_[static_cast<std::size_t>(i - 1)], corridor_[static_cast<std::size_t>(i)])
            ->left;
    const glm::vec3 exit =
        edge(corridor_[static_cast<std::size_t>(i)], corridor_[static_cast<std::size_t>(i + 1)])
            ->left;
    straighten(from3, entry, runStart, i - 1, corners);
    corners.push_back(exit);
    from3 = exit;
    runStart = i + 1;
  }
  straighten(from3, end, runStart, n - 1, corners);
  // Start and end on the same spot: still a path (start and end corner).
  if (corners.size() == 1) corners.push_back(corners.front());
  return true;
}

}  // namespace engine
