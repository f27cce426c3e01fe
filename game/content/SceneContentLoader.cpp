#include "game/content/SceneContentLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "engine/util/TextFile.h"

namespace content {

namespace {

using engine::json::Json;

// Thrown by the readers below and caught by the public entry points; it never leaves them.
struct Fault {
  std::string message;
};

std::string fmt(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string kindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  [[noreturn]] void fail(const std::string& path, const std::string& what) const {
    throw Fault{file_ + ": " + (path.empty() ? std::string() : path + ": ") + what};
  }

  double number(const Json& j, const std::string& path) const {
    if (!j.is_number()) fail(path, "expected a number, found " + kindOf(j));
    const double v = j.get<double>();
    if (!std::isfinite(v)) fail(path, "expected a finite number");
    return v;
  }
  int integer(const Json& j, const std::string& path) const {
    const double v = number(j, path);
    if (v != std::floor(v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
      fail(path, "expected a whole number, found " + fmt(v));
    return static_cast<int>(v);
  }
  std::string string(const Json& j, const std::string& path) const {
    if (!j.is_string()) fail(path, "expected a string, found " + kindOf(j));
    return j.get<std::string>();
  }
  bool boolean(const Json& j, const std::string& path) const {
    if (!j.is_boolean()) fail(path, "expected true or false, found " + kindOf(j));
    return j.get<bool>();
  }
  template <int N>
  glm::vec<N, float> vec(const Json& j, const std::string& path) const {
    static const char* shapes[] = {"", "", "[x, y]", "[x, y, z]", "[r, g, b, a]"};
    if (!j.is_array() || j.size() != static_cast<std::size_t>(N))
      fail(path, std::string("expected ") + shapes[N] + ", found " + kindOf(j));
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
      out[i] = static_cast<float>(number(j[static_cast<std::size_t>(i)], path));
    return out;
  }
  const Json& array(const Json& j, const std::string& path) const {
    if (!j.is_array()) fail(path, "expected an array, found " + kindOf(j));
    return j;
  }

 private:
  std::string file_;
};

// One JSON object being read: members taken are remembered so that leftovers (typos) are
// refused by done().
class Obj {
 public:
  Obj(const Reader& r, const Json& j, std::string path) : r_(r), j_(j), path_(std::move(path)) {
    if (!j.is_object()) r.fail(path_, "expected an object, found " + kindOf(j));
  }

  const std::string& path() const { return path_; }
  std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
  [[noreturn]] void fail(const std::string& what) const { r_.fail(path_, what); }
  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    r_.fail(at(key), what);
  }

  const Json* opt(const std::string& key) {
    taken_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  const Json& req(const std::string& key) {
    const Json* m = opt(key);
    if (!m) fail("missing '" + key + "'");
    return *m;
  }

  float num(const std::string& key) { return static_cast<float>(r_.number(req(key), at(key))); }
  float num(const std::string& key, float fallback) {
    const Json* m = opt(key);
    return m ? static_cast<float>(r_.number(*m, at(key))) : fallback;
  }
  int integer(const std::string& key) { return r_.integer(req(key), at(key)); }
  int integer(const std::string& key, int fallback) {
    const Json* m = opt(key);
    return m ? r_.integer(*m, at(key)) : fallback;
  }
  std::string str(const std::string& key) { return r_.string(req(key), at(key)); }
  std::string str(const std::string& key, const std::string& fallback) {
    const Json* m = opt(key);
    return m ? r_.string(*m, at(key)) : fallback;
  }
  bool boolean(const std::string& key, bool fallback) {
    const Json* m = opt(key);
    return m ? r_.boolean(*m, at(key)) : fallback;
  }
  glm::vec3 vec3(const std::string& key) { return r_.vec<3>(req(key), at(key)); }
  glm::vec3 vec3(const std::string& key, const glm::vec3& fallback) {
    const Json* m = opt(key);
    return m ? r_.vec<3>(*m, at(key)) : fallback;
  }
  glm::vec2 vec2(const std::string& key) { return r_.vec<2>(req(key), at(key)); }
  glm::vec4 vec4(const std::string& key) { return r_.vec<4>(req(key), at(key)); }
  Obj obj(const std::string& key) { return Obj(r_, req(key), at(key)); }
  // Each element of an array member, with its path ("maps[3]").
  template <class F>
  std::size_t each(const std::string& key, bool required, F&& f) {
    const Json* m = required ? &req(key) : opt(key);
    if (!m) return 0;
    r_.array(*m, at(key));
    for (std::size_t i = 0; i < m->size(); ++i) f((*m)[i], at(key) + "[" + std::to_string(i) + "]");
    return m->size();
  }

  void done() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!taken_.count(it.key())) r_.fail(path_, "unknown member '" + it.key() + "'");
  }

 private:
  const Reader& r_;
  const Json& j_;
  std::string path_;
  std::set<std::string> taken_;
};

void positive(const Obj& o, const std::string& key, const glm::vec3& v) {
  if (!(v.x > 0 && v.y > 0 && v.z > 0)) o.fail(key, "every size must be above 0");
}

BoxContent readBox(const Reader& r, const Json& j, const std::string& path, const char* tag) {
  Obj o(r, j, path);
  BoxContent b;
  b.name = o.str("name", "");
  b.center = o.vec3("center");
  b.size = o.vec3("size");
  positive(o, "size", b.size);
  b.yaw = o.num("yaw", 0);
  b.tag = tag;
  o.done();
  return b;
}

VolumeContent readVolume(Obj o) {
  VolumeContent v;
  v.name = o.str("name", "");
  v.center = o.vec3("center");
  v.size = o.vec3("size");
  positive(o, "size", v.size);
  o.done();
  return v;
}

Pose readPose(Obj o) {
  Pose p;
  p.position = o.vec3("position");
  p.yaw = o.num("yaw", 0);
  o.done();
  return p;
}

// Map-local z extent of whatever a map holds, to keep maps apart.
struct ZRange {
  float lo = std::numeric_limits<float>::max();
  float hi = -std::numeric_limits<float>::max();
  void add(float z0, float z1) {
    lo = std::min(lo, z0);
    hi = std::max(hi, z1);
  }
  void addBox(const glm::vec3& c, const glm::vec3& size, float yaw) {
    const float rad = glm::radians(yaw);
    const float half = 0.5f * (std::abs(std::sin(rad)) * size.x + std::abs(std::cos(rad)) * size.z);
    add(c.z - half, c.z + half);
  }
};

void readClip(const Reader& r, const Json& j, const std::string& path, WavesContent& w) {
  Obj o(r, j, path);
  w.clipName = o.str("name");
  if (w.clipName.empty()) o.fail("name", "must not be empty");
  w.clipLength = o.num("length");
  if (!(w.clipLength > 0)) o.fail("length", "must be above 0 seconds");
  o.boolean("loop", false);
  const float len = w.clipLength;
  auto inClip = [&](float t, const std::string& at) {
    if (t < 0 || t > len)
      r.fail(at, "time " + fmt(t) + " is outside the clip (0.." + fmt(len) + ")");
  };
  o.each("tracks", false, [&](const Json& tj, const std::string& tp) {
    Obj t(r, tj, tp);
    const std::string target = t.str("target", "");
    bool isVolume = false;
    for (const auto& v : w.volumes) isVolume = isVolume || v.name == target;
    if (target != w.root && !isVolume)
      t.fail("target",
             "'" + target + "' is neither the waves root '" + w.root + "' nor one of its volumes");
    const std::string property = t.str("property");
    if (property != "position" && property != "scale")
      t.fail("property", "expected \"position\" or \"scale\", found \"" + property + "\"");
    if (property == "scale" && isVolume)
      t.fail("property", "a scale track on a wave volume would override the wave's height");
    float prev = -1;
    const std::size_t n = t.each("keys", true, [&](const Json& kj, const std::string& kp) {
      if (!kj.is_array() || kj.size() != 4) r.fail(kp, "expected [t, x, y, z]");
      float v[4];
      for (std::size_t i = 0; i < 4; ++i) v[i] = static_cast<float>(r.number(kj[i], kp));
      inClip(v[0], kp);
      if (v[0] < prev) r.fail(kp, "time " + fmt(v[0]) + " comes before the previous key");
      prev = v[0];
    });
    if (n == 0) t.fail("keys", "needs at least one key");
    t.done();
  });
  bool ends = false;
  o.each("events", false, [&](const Json& ej, const std::string& ep) {
    Obj e(r, ej, ep);
    inClip(e.num("time"), e.at("time"));
    const std::string fn = e.str("function");
    if (fn != "ShakeCam" && fn != "OnEndWave")
      e.fail("function", "expected \"ShakeCam\" or \"OnEndWave\", found \"" + fn + "\"");
    ends = ends || fn == "OnEndWave";
    e.done();
  });
  if (!ends) o.fail("events", "no 'OnEndWave' event: the wave cycle would stop after one wave");
  o.done();
  w.clip = j;
}

// Adds the z extent of the wave volumes over every position the clip takes them to.
void addWaveRange(const WavesContent& w, ZRange& range) {
  std::vector<float> rootZ{w.position.z};
  std::vector<std::pair<std::string, float>> volumeZ;
  static const Json kNoTracks = Json::array();
  const auto found = w.clip.find("tracks");
  for (const auto& t : found == w.clip.end() ? kNoTracks : *found) {
    if (t.at("property") != "position") continue;
    const std::string target = t.value("target", "");
    for (const auto& k : t.at("keys")) {
      const float z = k[3].get<float>();
      if (target == w.root)
        rootZ.push_back(z);
      else
        volumeZ.emplace_back(target, z);
    }
  }
  for (const auto& v : w.volumes) {
    std::vector<float> zs{v.position.z};
    for (const auto& [name, z] : volumeZ)
      if (name == v.name) zs.push_back(z);
    for (float rz : rootZ)
      for (float vz : zs)
        for (const auto& c : v.colliders)
          range.add(rz + vz + c.center.z - c.size.z * 0.5f, rz + vz + c.center.z + c.size.z * 0.5f);
  }
}

WavesContent readWaves(const Reader& r, Obj o) {
  WavesContent w;
  w.root = o.str("root");
  if (w.root.empty()) o.fail("root", "must not be empty");
  w.position = o.vec3("position");
  w.scaleFactor = o.num("scaleFactor", 2);
  if (!(w.scaleFactor > 0)) o.fail("scaleFactor", "must be above 0");
  std::set<std::string> names{w.root};
  const std::size_t n = o.each("volumes", true, [&](const Json& vj, const std::string& vp) {
    Obj v(r, vj, vp);
    WaveVolumeContent wv;
    wv.name = v.str("name");
    if (wv.name.empty() || !names.insert(wv.name).second)
      v.fail("name",
             "'" + wv.name + "' must be non-empty and differ from the root and the other volumes");
    wv.position = v.vec3("position", glm::vec3(0));
    wv.useLocalSpace = v.boolean("useLocalSpace", true);
    wv.direction = v.vec3("direction", glm::vec3(0, 1, 0));
    wv.jumpPadVelocity = v.num("jumpPadVelocity", 10);
    const std::size_t nc = v.each("colliders", true, [&](const Json& cj, const std::string& cp) {
      Obj c(r, cj, cp);
      WaveColliderContent wc;
      wc.center = c.vec3("center");
      wc.size = c.vec3("size");
      positive(c, "size", wc.size);
      c.done();
      wv.colliders.push_back(wc);
    });
    if (nc == 0) v.fail("colliders", "needs at least one collider");
    v.done();
    w.volumes.push_back(std::move(wv));
  });
  if (n == 0) o.fail("volumes", "needs at least one wave volume");
  readClip(r, o.req("clip"), o.at("clip"), w);
  o.done();
  return w;
}

SignContent readSign(Obj o) {
  SignContent s;
  s.pose.position = o.vec3("position");
  s.pose.yaw = o.num("yaw", 0);
  s.height = o.num("height", 1);
  if (!(s.height > 0)) o.fail("height", "must be above 0");
  s.text = o.str("text", "");
  o.done();
  return s;
}

MapContent readMap(const Reader& r, const Json& j, const std::string& path, int index,
                   std::set<int>& shopIds) {
  Obj o(r, j, path);
  MapContent m;
  m.name = o.str("name");
  m.z = o.num("z");
  m.front = o.str("front", "");
  m.back = o.str("back", "");
  auto boxes = [&](const char* key, bool required, const char* tag, std::vector<BoxContent>& out) {
    const std::size_t n = o.each(key, required, [&](const Json& bj, const std::string& bp) {
      out.push_back(readBox(r, bj, bp, tag));
    });
    if (required && n == 0) o.fail(key, "needs at least one box");
  };
  boxes("ground", true, "Ground", m.ground);
  boxes("mud", false, "Mud", m.mud);
  boxes("obstacles", false, "Obstacle", m.obstacles);
  boxes("walls", true, "Climbable", m.walls);

  const std::size_t points =
      o.each("climbPoints", true, [&](const Json& pj, const std::string& pp) {
        Obj p(r, pj, pp);
        ClimbPointContent c;
        c.name = p.str("name", "");
        c.position = p.vec3("position");
        c.heightTarget = p.num("heightTarget");
        if (!(c.heightTarget > c.position.y))
          p.fail("heightTarget", "must lie above the point's own height");
        c.wall = p.str("wall", "");
        if (!c.wall.empty()) {
          auto it = std::find_if(m.walls.begin(), m.walls.end(),
                                 [&](const BoxContent& b) { return b.name == c.wall; });
          if (it == m.walls.end()) p.fail("wall", "no climbable wall is named '" + c.wall + "'");
          const float top = it->center.y + it->size.y * 0.5f;
          if (!(c.heightTarget < top))
            p.fail("heightTarget", fmt(c.heightTarget) + " is not below the top of '" + c.wall +
                                       "' (" + fmt(top) + ")");
        }
        p.done();
        m.climbPoints.push_back(std::move(c));
      });
  if (points == 0) o.fail("climbPoints", "needs at least one climbing point");

  m.spawn = readPose(o.obj("spawn"));
  {
    Obj e = o.obj("end");
    m.end.name = e.str("name", "End");
    m.end.position = e.vec3("position");
    m.end.heightTarget = e.num("heightTarget", 0);
    e.done();
  }
  if (!(m.end.position.x < m.spawn.position.x))
    o.fail("end", "must lie at a smaller x than the spawn (maps run towards smaller x)");
  if (!(m.end.position.x < -300))
    o.fail("end", "must lie beyond x = -300 so that the last checkpoint can be passed");
  m.endPortal = readVolume(o.obj("endPortal"));
  m.nextPortal = readVolume(o.obj("nextPortal"));
  if (o.opt("previousPortal")) {
    if (index == 0)
      o.fail("previousPortal", "the first map must not have one (there is no map before it)");
    m.hasPreviousPortal = true;
    m.previousPortal = readVolume(o.obj("previousPortal"));
  } else if (index > 0) {
    o.fail("missing 'previousPortal'");
  }
  m.celebration = o.vec3("celebration", m.end.position);

  const std::size_t climbers = o.each("climbers", true, [&](const Json& cj, const std::string& cp) {
    Obj c(r, cj, cp);
    ClimberContent cl;
    cl.name = c.str("name", "");
    cl.spawn = readPose(c.obj("spawn"));
    cl.icon = c.str("icon");
    if (cl.icon.empty()) c.fail("icon", "must name the race-bar sprite");
    cl.speedLimit = c.num("speedLimit", 8);
    if (!(cl.speedLimit > 0)) c.fail("speedLimit", "must be above 0");
    c.done();
    m.climbers.push_back(std::move(cl));
  });
  if (climbers < static_cast<std::size_t>(SceneContentLoader::kMinClimbers) ||
      climbers > static_cast<std::size_t>(SceneContentLoader::kMaxClimbers))
    o.fail("climbers", "needs " + std::to_string(SceneContentLoader::kMinClimbers) + " to " +
                           std::to_string(SceneContentLoader::kMaxClimbers) + " climbers, has " +
                           std::to_string(climbers));

  m.waves = readWaves(r, o.obj("waves"));
  {
    Obj s = o.obj("signs");
    m.addCupSign = readSign(s.obj("addCup"));
    m.unlockCupSign = readSign(s.obj("unlockCup"));
    if (s.opt("nextPortal")) m.nextPortalSign = readSign(s.obj("nextPortal"));
    if (s.opt("previousPortal")) {
      if (!m.hasPreviousPortal) s.fail("previousPortal", "labels a portal this map does not have");
      m.previousPortalSign = readSign(s.obj("previousPortal"));
    }
    s.done();
  }
  {
    Obj a = o.obj("adSurface");
    m.adSurface.pose.position = a.vec3("position");
    m.adSurface.pose.yaw = a.num("yaw", 0);
    m.adSurface.size = a.vec2("size");
    if (!(m.adSurface.size.x > 0 && m.adSurface.size.y > 0))
      a.fail("size", "every size must be above 0");
    a.done();
  }
  o.each("eggs", false, [&](const Json& ej, const std::string& ep) {
    Obj e(r, ej, ep);
    EggSpotContent egg;
    egg.volume.name = e.str("name", "");
    egg.volume.center = e.vec3("center");
    egg.volume.size = e.vec3("size");
    positive(e, "size", egg.volume.size);
    const std::size_t n = e.each("id", true, [&](const Json& ij, const std::string& ip) {
      const int id = r.integer(ij, ip);
      if (id < 0) r.fail(ip, "a pet id is 0 or more");
      egg.id.push_back(id);
    });
    if (n == 0) e.fail("id", "an egg needs at least one pet id");
    egg.color = e.vec4("color");
    for (int i = 0; i < 4; ++i)
      if (egg.color[i] < 0 || egg.color[i] > 1) e.fail("color", "components lie in 0..1");
    egg.value = e.integer("value");
    if (egg.value < 0) e.fail("value", "a price is 0 or more");
    egg.idShop = e.integer("idShop");
    if (!shopIds.insert(egg.idShop).second)
      e.fail("idShop", std::to_string(egg.idShop) + " is used by another egg");
    e.done();
    m.eggs.push_back(std::move(egg));
  });
  o.each("speedPads", false, [&](const Json& sj, const std::string& sp) {
    Obj s(r, sj, sp);
    SpeedPadContent pad;
    pad.volume.name = s.str("name", "");
    pad.volume.center = s.vec3("center");
    pad.volume.size = s.vec3("size");
    positive(s, "size", pad.volume.size);
    pad.addCount = s.num("addCount", 1000000000.0f);
    if (!(pad.addCount > 0)) s.fail("addCount", "must be above 0");
    pad.adsCount = s.integer("adsCount", 2);
    if (pad.adsCount < 1) s.fail("adsCount", "must be 1 or more, or the pad never grants");
    s.done();
    m.speedPads.push_back(std::move(pad));
  });
  o.done();
  return m;
}

ZRange mapRange(const MapContent& m) {
  ZRange z;
  for (const auto* list : {&m.ground, &m.mud, &m.obstacles, &m.walls})
    for (const auto& b : *list) z.addBox(b.center, b.size, b.yaw);
  std::vector<const VolumeContent*> volumes{&m.endPortal, &m.nextPortal};
  if (m.hasPreviousPortal) volumes.push_back(&m.previousPortal);
  for (const auto& e : m.eggs) volumes.push_back(&e.volume);
  for (const auto& p : m.speedPads) volumes.push_back(&p.volume);
  for (const auto* v : volumes) z.addBox(v->center, v->size, 0);
  addWaveRange(m.waves, z);
  return z;
}

engine::NavBuildSettings readNavigation(Obj o) {
  engine::NavBuildSettings s;
  auto positiveNum = [&](const char* key, float& field) {
    field = o.num(key, field);
    if (!(field > 0)) o.fail(key, "must be above 0");
  };
  positiveNum("cellSize", s.cellSize);
  positiveNum("cellHeight", s.cellHeight);
  positiveNum("agentHeight", s.agentHeight);
  s.agentRadius = o.num("agentRadius", s.agentRadius);
  if (s.agentRadius < 0) o.fail("agentRadius", "must be 0 or more");
  s.agentMaxClimb = o.num("agentMaxClimb", s.agentMaxClimb);
  if (s.agentMaxClimb < 0) o.fail("agentMaxClimb", "must be 0 or more");
  s.agentMaxSlope = o.num("agentMaxSlope", s.agentMaxSlope);
  if (!(s.agentMaxSlope > 0 && s.agentMaxSlope < 90)) o.fail("agentMaxSlope", "lies in 0..90");
  s.edgeMaxError = o.num("edgeMaxError", s.edgeMaxError);
  if (!(s.edgeMaxError > 0)) o.fail("edgeMaxError", "must be above 0");
  s.edgeMaxLength = o.num("edgeMaxLength", s.edgeMaxLength);
  if (s.edgeMaxLength < 0) o.fail("edgeMaxLength", "must be 0 (no limit) or more");
  s.regionTileSize = o.num("regionTileSize", s.regionTileSize);
  if (s.regionTileSize < 0) o.fail("regionTileSize", "must be 0 (no tiles) or more");
  const std::string partition = o.str("partition", "watershed");
  if (partition == "watershed")
    s.partition = engine::NavBuildSettings::Partition::Watershed;
  else if (partition == "monotone")
    s.partition = engine::NavBuildSettings::Partition::Monotone;
  else
    o.fail("partition", "expected \"watershed\" or \"monotone\", found \"" + partition + "\"");
  o.done();
  return s;
}

std::optional<Json> parseJson(std::string_view text, const Reader& r) {
  std::string why;
  auto doc = engine::json::parse(text, &why);
  if (!doc) r.fail("", "not valid JSON: " + why);
  return doc;
}

}  // namespace

bool SceneContentLoader::parseScene(std::string_view text, const std::string& fileName,
                                    SceneContent& out, std::string& error) {
  try {
    const Reader r(fileName);
    const Json doc = *parseJson(text, r);
    Obj root(r, doc, "");
    SceneContent next;
    if (const Json* f = root.opt("format"); f && r.integer(*f, "format") != 1)
      r.fail("format", "only format 1 is known");
    if (root.opt("navigation")) next.navigation = readNavigation(root.obj("navigation"));
    std::set<int> shopIds;
    int index = 0;
    root.each("maps", true, [&](const Json& mj, const std::string& mp) {
      next.maps.push_back(readMap(r, mj, mp, index++, shopIds));
    });
    if (next.maps.size() < static_cast<std::size_t>(kMinMaps))
      r.fail("maps", "needs at least " + std::to_string(kMinMaps) + " maps, has " +
                         std::to_string(next.maps.size()));
    root.done();

    std::vector<std::pair<float, float>> ranges;
    for (const auto& m : next.maps) {
      const ZRange z = mapRange(m);
      ranges.emplace_back(m.z + z.lo, m.z + z.hi);
    }
    for (std::size_t i = 0; i < ranges.size(); ++i)
      for (std::size_t k = 0; k < i; ++k) {
        const float gap =
            std::max(ranges[i].first - ranges[k].second, ranges[k].first - ranges[i].second);
        if (gap < kMapClearance)
          r.fail("maps[" + std::to_string(i) + "]",
                 "comes within " + fmt(kMapClearance) + " units of maps[" + std::to_string(k) +
                     "] along z (z " + fmt(ranges[i].first) + ".." + fmt(ranges[i].second) +
                     " against " + fmt(ranges[k].first) + ".." + fmt(ranges[k].second) + ")");
      }
    next.defaulData = std::move(out.defaulData);
    out = std::move(next);
    return true;
  } catch (const Fault& f) {
    error = f.message;
  } catch (const std::exception& e) {
    error = fileName + ": " + e.what();
  }
  return false;
}

bool SceneContentLoader::parseDefaultLevels(std::string_view text, const std::string& fileName,
                                            std::vector<LevelData>& out, std::string& error) {
  try {
    const Reader r(fileName);
    const Json doc = *parseJson(text, r);
    r.array(doc, "");
    std::vector<LevelData> next;
    for (std::size_t i = 0; i < doc.size(); ++i) {
      Obj o(r, doc[i], "[" + std::to_string(i) + "]");
      LevelData d;
      d.maxPoint = o.num("maxPoint");
      d.addPopint = o.num("addPopint");
      d.reachPoint = o.num("reachPoint");
      d.addCup = o.integer("addCup");
      d.unlockCup = o.integer("unlockCup");
      d.waveSequence = o.num("waveSequence");
      d.waveNotice = o.num("waveNotice");
      o.done();
      if (d.maxPoint < 0 || d.addPopint < 0 || d.addCup < 0 || d.unlockCup < 0)
        o.fail("points and cups are 0 or more");
      // The running speed divides by it.
      if (!(d.reachPoint > 0)) o.fail("reachPoint", "must be above 0");
      if (!(d.waveNotice > 0))
        o.fail("waveNotice", "must be above 0, or the climbers are never told to flee");
      // The countdown steps in whole seconds from waveSequence; the climbers flee only at the
      // step that lands exactly on 2 x waveNotice.
      const float lead = d.waveSequence - 2 * d.waveNotice;
      if (!(lead >= 1) || lead != std::floor(lead))
        o.fail("waveSequence",
               "waveSequence - 2 x waveNotice must be a whole number of seconds, 1 or more, or "
               "the climbers are never told to flee");
      next.push_back(d);
    }
    if (next.empty()) r.fail("", "holds no entry");
    out = std::move(next);
    return true;
  } catch (const Fault& f) {
    error = f.message;
  } catch (const std::exception& e) {
    error = fileName + ": " + e.what();
  }
  return false;
}

bool SceneContentLoader::load(const std::filesystem::path& contentRoot, SceneContent& out,
                              std::string& error) {
  const std::string folder = contentRoot.filename().empty()
                                 ? contentRoot.parent_path().filename().string()
                                 : contentRoot.filename().string();
  const std::string mapsName = folder + "/scene/maps.json";
  const std::string levelsName = folder + "/levels/default_levels.json";
  std::string mapsText, levelsText;
  if (!engine::readTextFile(contentRoot / "scene" / "maps.json", mapsText)) {
    error = mapsName + ": cannot be read";
    return false;
  }
  if (!engine::readTextFile(contentRoot / "levels" / "default_levels.json", levelsText)) {
    error = levelsName + ": cannot be read";
    return false;
  }
  SceneContent next;
  if (!parseScene(mapsText, mapsName, next, error)) return false;
  if (!parseDefaultLevels(levelsText, levelsName, next.defaulData, error)) return false;
  if (next.defaulData.size() != next.maps.size()) {
    error = levelsName + ": holds " + std::to_string(next.defaulData.size()) + " entries for " +
            std::to_string(next.maps.size()) + " maps (one per map)";
    return false;
  }
  out = std::move(next);
  return true;
}

}  // namespace content
