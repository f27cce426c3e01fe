/*
 * Stores a built mesh's tile data behind a small header that carries a hash of the build inputs,
 * and loads it back only when that hash matches the caller's. The caller gets the hash from
 * inputHash and hands it to both write and read; storedHash fetches it from a file without
 * touching the tile data.
 */
#include "engine/nav/BakedNavMesh.h"

#if __has_include(<DetourNavMesh.h>)
#include <DetourNavMesh.h>
#else
// A build without Detour (WebAssembly) reads no mesh, but hashes as the native one does.
constexpr int DT_NAVMESH_VERSION = 7;
#endif

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'I', 'D', 'E', 'N', 'A', 'V', '1'};
// Bumped whenever the build itself changes what it makes of the same input.
constexpr std::uint32_t kBuildVersion = 1;

struct Header {
  char magic[8];
  std::uint64_t hash;
  std::uint64_t size;  // bytes of tile data that follow
};
// The struct is written and read as raw bytes, so its layout is the file format: 8 + 8 + 8.
static_assert(sizeof(Header) == 24, "the file header has no padding");
static_assert(std::endian::native == std::endian::little, "the files are little-endian");

// 64-bit FNV-1a: xor, then multiply, for each byte, so the result depends on the order in which
// values are fed.
class Fnv {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ull;
    }
  }
  void f(float v) {
    if (v == 0) v = 0;  // -0 and +0 build the same
    bytes(&v, sizeof v);
  }
  // Widening to 64 bits makes an int and a container size feed the same number of bytes on every
  // platform.
  void i(std::int64_t v) { bytes(&v, sizeof v); }
  void v3(const glm::vec3& v) {
    f(v.x);
    f(v.y);
    f(v.z);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

bool readHeader(std::ifstream& in, Header& h) {
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  return in && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0;
}

}  // namespace

std::uint64_t BakedNavMesh::inputHash(const std::vector<NavBox>& boxes, const NavBuildSettings& s,
                                      const std::vector<NavLink>& links) {
  // The sequence below is part of the hash: adding, dropping or reordering a field makes files
  // already written read as stale.
  Fnv h;
  h.i(kBuildVersion);
  h.i(DT_NAVMESH_VERSION);
  h.f(s.cellSize);
  h.f(s.cellHeight);
  h.f(s.agentRadius);
  h.f(s.agentHeight);
  h.f(s.agentMaxClimb);
  h.f(s.agentMaxSlope);
  h.f(s.edgeMaxLength);
  h.f(s.edgeMaxError);
  h.i(static_cast<int>(s.partition));
  h.f(s.regionTileSize);
  h.f(s.regionMinSize);
  h.f(s.regionMergeSize);
  h.f(s.detailSampleDistance);
  h.f(s.detailSampleMaxError);
  // The query extents are not part of the mesh: the reader applies its own.
  h.i(static_cast<std::int64_t>(boxes.size()));
  // Order counts here too: the same boxes listed differently give another hash.
  for (const NavBox& b : boxes) {
    h.v3(b.center);
    h.v3(b.size);
    h.f(b.yawDegrees);
    h.i(static_cast<int>(b.kind));
  }
  // Each list is preceded by its count, which marks where the boxes end and the links begin.
  h.i(static_cast<std::int64_t>(links.size()));
  for (const NavLink& l : links) {
    h.v3(l.start);
    h.v3(l.end);
    h.f(l.radius);
    h.i(l.bidirectional ? 1 : 0);
  }
  return h.value();
}

bool BakedNavMesh::write(const std::string& path, std::uint64_t hash, const NavMesh& mesh,
                         std::string* why) {
  const std::vector<unsigned char>& data = mesh.data();
  if (data.empty()) {
    if (why) *why = "the mesh is not built";
    return false;
  }
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.hash = hash;
  h.size = data.size();
  // Writing beside the target and renaming at the end means a failed write leaves the earlier file
  // in place.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Pushes buffered bytes out so that a write error shows in the check below; the end of this
    // block then closes the stream before the rename.
    out.flush();
    if (!out) {
      if (why) *why = "cannot write '" + tmp + "'";
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    if (why) *why = "cannot replace '" + path + "': " + ec.message();
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool BakedNavMesh::storedHash(const std::string& path, std::uint64_t& hash) {
  std::ifstream in(path, std::ios::binary);
  Header h{};
  if (!in || !readHeader(in, h)) return false;
  hash = h.hash;
  return true;
}

BakedNavMesh::Read BakedNavMesh::read(const std::string& path, std::uint64_t hash,
                                      const NavBuildSettings& settings, NavMesh& mesh, Log& log) {
  // Cleared first, so an early return does not leave the caller with the previous mesh.
  mesh.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Read::Missing;
  Header h{};
  if (!readHeader(in, h)) return Read::Unreadable;
  // Tested before the size, so a file built from other inputs is reported as stale even if its
  // data is cut short.
  if (h.hash != hash) return Read::Stale;
  // Bounds the allocation below: 2^30 bytes is still accepted, one more is not.
  if (h.size == 0 || h.size > (1u << 30)) return Read::Unreadable;
  std::vector<unsigned char> data(static_cast<std::size_t>(h.size));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // The file must end exactly where the header says: with a size of 100 it has to be 124 bytes
  // long, and a shorter or longer one is refused.
  if (!in || in.peek() != std::ifstream::traits_type::eof()) return Read::Unreadable;
  return mesh.load(std::move(data), settings, log) ? Read::Loaded : Read::Unreadable;
}

}  // namespace engine
