#include "game/content/SceneContentLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "engine/util/JsonReader.h"
#include "engine/util/TextFile.h"

namespace content {

namespace {

using engine::json::Json;
using engine::json::Reader;
using Obj = engine::json::ObjectReader;
using engine::json::numberText;

std::string fmt(double v) {
  return numberText(v);
}

void positive(const Obj& o, const std::string& key, const glm::vec3& v) {
  // Written as a negated "above 0" so that a NaN, which fails every comparison, is refused too.
  // The other size and length checks here follow the same pattern.
  if (!(v.x > 0 && v.y > 0 && v.z > 0)) o.fail(key, "every size must be above 0");
}

// The tag comes from the caller, not from the document: the list a box stands in decides its kind.
BoxContent readBox(const Reader& r, const Json& j, const std::string& path, const char* tag) {
  Obj o(r, j, path);
  BoxContent b;
  b.name = o.text("name", "");
  b.center = o.vec3("center");
  b.size = o.vec3("size");
  positive(o, "size", b.size);
  b.yaw = o.number("yaw", 0);
  b.tag = tag;
  o.done();
  return b;
}

VolumeContent readVolume(Obj o) {
  VolumeContent v;
  v.name = o.text("name", "");
  v.center = o.vec3("center");
  v.size = o.vec3("size");
  positive(o, "size", v.size);
  o.done();
  return v;
}

Pose readPose(Obj o) {
  Pose p;
  p.position = o.vec3("position");
  p.yaw = o.number("yaw", 0);
  o.done();
  return p;
}

// Map-local z extent of whatever a map holds, to keep maps apart.
struct ZRange {
  // The range starts inside out, so the first add() sets both ends. The negated max() is needed
  // because min() of a float is the smallest positive value, not the lowest one.
  float lo = std::numeric_limits<float>::max();
  float hi = -std::numeric_limits<float>::max();
  void add(float z0, float z1) {
    lo = std::min(lo, z0);
    hi = std::max(hi, z1);
  }
  void addBox(const glm::vec3& c, const glm::vec3& size, float yaw) {
    const float rad = glm::radians(yaw);
    // Half the z extent of the turned box, from its x and z sizes. A box of size x 10 and z 4
    // reaches 2 to each side at yaw 0, 5 at yaw 90, and about 4.23 at yaw 30 (0.5 * (0.5 * 10 +
    // 0.866 * 4)).
    const float half = 0.5f * (std::abs(std::sin(rad)) * size.x + std::abs(std::cos(rad)) * size.z);
    add(c.z - half, c.z + half);
  }
};

void readClip(const Reader& r, const Json& j, const std::string& path, WavesContent& w) {
  Obj o(r, j, path);
  w.clipName = o.text("name");
  if (w.clipName.empty()) o.fail("name", "must not be empty");
  w.clipLength = o.number("length");
  if (!(w.clipLength > 0)) o.fail("length", "must be above 0 seconds");
  o.boolean("loop", false);
  const float len = w.clipLength;
  auto inClip = [&](float t, const std::string& at) {
    if (t < 0 || t > len)
      r.fail(at, "time " + fmt(t) + " is outside the clip (0.." + fmt(len) + ")");
  };
  o.each("tracks", false, [&](const Json& tj, const std::string& tp) {
    Obj t(r, tj, tp);
    const std::string target = t.text("target", "");
    bool isVolume = false;
    for (const auto& v : w.volumes) isVolume = isVolume || v.name == target;
    if (target != w.root && !isVolume)
      t.fail("target",
             "'" + target + "' is neither the waves root '" + w.root + "' nor one of its volumes");
    const std::string property = t.text("property");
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
    inClip(e.number("time"), e.at("time"));
    const std::string fn = e.text("function");
    if (fn != "ShakeCam" && fn != "OnEndWave")
      e.fail("function", "expected \"ShakeCam\" or \"OnEndWave\", found \"" + fn + "\"");
    ends = ends || fn == "OnEndWave";
    e.done();
  });
  if (!ends) o.fail("events", "no 'OnEndWave' event: the wave cycle would stop after one wave");
  o.done();
  w.clip = std::make_shared<const Json>(j);
}

// Adds the z extent of the wave volumes over every position the clip takes them to.
void addWaveRange(const WavesContent& w, ZRange& range) {
  std::vector<float> rootZ{w.position.z};
  std::vector<std::pair<std::string, float>> volumeZ;
  static const Json kNoTracks = Json::array();
  const auto found = w.clip->find("tracks");
  for (const auto& t : found == w.clip->end() ? kNoTracks : *found) {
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

// Reads the waves in the order their checks need: the root's name, then the volumes, then the clip
// that refers to both.
WavesContent readWaves(const Reader& r, Obj o) {
  WavesContent w;
  w.root = o.text("root");
  if (w.root.empty()) o.fail("root", "must not be empty");
  w.position = o.vec3("position");
  w.scaleFactor = o.number("scaleFactor", 2);
  if (!(w.scaleFactor > 0)) o.fail("scaleFactor", "must be above 0");
  // Seeded with the root's name so that a volume cannot repeat it. Clip tracks find their object
  // by name alone, and a shared name would make the target ambiguous.
  std::set<std::string> names{w.root};
  const std::size_t n = o.each("volumes", true, [&](const Json& vj, const std::string& vp) {
    Obj v(r, vj, vp);
    WaveVolumeContent wv;
    wv.name = v.text("name");
    if (wv.name.empty() || !names.insert(wv.name).second)
      v.fail("name",
             "'" + wv.name + "' must be non-empty and differ from the root and the other volumes");
    wv.position = v.vec3("position", glm::vec3(0));
    wv.useLocalSpace = v.boolean("useLocalSpace", true);
    wv.direction = v.vec3("direction", glm::vec3(0, 1, 0));
    wv.jumpPadVelocity = v.number("jumpPadVelocity", 10);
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
  // Must follow the volumes: read earlier, a track aimed at a volume would be refused as unknown.
  readClip(r, o.required("clip"), o.at("clip"), w);
  o.done();
  return w;
}

SignContent readSign(Obj o) {
  SignContent s;
  s.pose.position = o.vec3("position");
  s.pose.yaw = o.number("yaw", 0);
  s.height = o.number("height", 1);
  if (!(s.height > 0)) o.fail("height", "must be above 0");
  s.text = o.text("text", "");
  o.done();
  return s;
}

// Floor, mud, obstacles and climbable walls.
void readBoxes(const Reader& r, Obj& o, MapContent& m) {
  // A required list must also hold at least one box; mud and obstacles may be missing or empty.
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
}

// Needs m.walls filled by readBoxes(), because a point that names its wall is checked against that
// wall's top.
void readClimbPoints(const Reader& r, Obj& o, MapContent& m) {
  const std::size_t points =
      o.each("climbPoints", true, [&](const Json& pj, const std::string& pp) {
        Obj p(r, pj, pp);
        ClimbPointContent c;
        c.name = p.text("name", "");
        c.position = p.vec3("position");
        c.heightTarget = p.number("heightTarget");
        if (!(c.heightTarget > c.position.y))
          p.fail("heightTarget", "must lie above the point's own height");
        c.wall = p.text("wall", "");
        // A point without a wall is held only to the rule that its target lies above its foot.
        if (!c.wall.empty()) {
          auto it = std::find_if(m.walls.begin(), m.walls.end(),
                                 [&](const BoxContent& b) { return b.name == c.wall; });
          // This relies on fail() not returning, since the iterator is dereferenced right after
          // it. If two walls share a name, the first one in the document is used.
          if (it == m.walls.end()) p.fail("wall", "no climbable wall is named '" + c.wall + "'");
          // A wall centred at y 3 with height 6 has its top at 6: a heightTarget of 5.5 passes and
          // 6 is refused.
          const float top = it->center.y + it->size.y * 0.5f;
          if (!(c.heightTarget < top))
            p.fail("heightTarget", fmt(c.heightTarget) + " is not below the top of '" + c.wall +
                                       "' (" + fmt(top) + ")");
        }
        p.done();
        m.climbPoints.push_back(std::move(c));
      });
  if (points == 0) o.fail("climbPoints", "needs at least one climbing point");
}

// Spawn, end, the portals and where the celebration stands.
void readEnds(Obj& o, MapContent& m, int index) {
  m.spawn = readPose(o.object("spawn"));
  {
    // The end has the shape of a climbing point but names no wall, and its heightTarget is not
    // compared with anything here.
    Obj e = o.object("end");
    m.end.name = e.text("name", "End");
    m.end.position = e.vec3("position");
    m.end.heightTarget = e.number("heightTarget", 0);
    e.done();
  }
  if (!(m.end.position.x < m.spawn.position.x))
    o.fail("end", "must lie at a smaller x than the spawn (maps run towards smaller x)");
  // Local x can be compared with the checkpoints' absolute x because a map is offset along z only.
  // Exactly -300 is refused; -300.5 passes.
  if (!(m.end.position.x < -300))
    o.fail("end", "must lie beyond x = -300 so that the last checkpoint can be passed");
  m.endPortal = readVolume(o.object("endPortal"));
  m.nextPortal = readVolume(o.object("nextPortal"));
  // A map after the first must have this portal and the first must not. readSigns() and mapRange()
  // later go by the flag set here.
  if (o.optional("previousPortal")) {
    if (index == 0)
      o.fail("previousPortal", "the first map must not have one (there is no map before it)");
    m.hasPreviousPortal = true;
    m.previousPortal = readVolume(o.object("previousPortal"));
  } else if (index > 0) {
    o.fail("missing 'previousPortal'");
  }
  // Falls back to the end position, so it has to be read after the end.
  m.celebration = o.vec3("celebration", m.end.position);
}

void readClimbers(const Reader& r, Obj& o, MapContent& m) {
  const std::size_t climbers = o.each("climbers", true, [&](const Json& cj, const std::string& cp) {
    Obj c(r, cj, cp);
    ClimberContent cl;
    cl.name = c.text("name", "");
    cl.spawn = readPose(c.object("spawn"));
    cl.icon = c.text("icon");
    if (cl.icon.empty()) c.fail("icon", "must name the race-bar sprite");
    cl.speedLimit = c.number("speedLimit", 8);
    if (!(cl.speedLimit > 0)) c.fail("speedLimit", "must be above 0");
    c.done();
    m.climbers.push_back(std::move(cl));
  });
  // Counted after the whole list is read, so the message can give the real number. Both limits are
  // allowed values.
  if (climbers < static_cast<std::size_t>(SceneContentLoader::kMinClimbers) ||
      climbers > static_cast<std::size_t>(SceneContentLoader::kMaxClimbers))
    o.fail("climbers", "needs " + std::to_string(SceneContentLoader::kMinClimbers) + " to " +
                           std::to_string(SceneContentLoader::kMaxClimbers) + " climbers, has " +
                           std::to_string(climbers));
}

// Runs after readEnds(), which sets hasPreviousPortal. The two portal labels are optional: a
// portal may go unlabelled, but a label for a missing previous portal is an error.
void readSigns(Obj s, MapContent& m) {
  m.addCupSign = readSign(s.object("addCup"));
  m.unlockCupSign = readSign(s.object("unlockCup"));
  if (s.optional("nextPortal")) m.nextPortalSign = readSign(s.object("nextPortal"));
  if (s.optional("previousPortal")) {
    if (!m.hasPreviousPortal) s.fail("previousPortal", "labels a portal this map does not have");
    m.previousPortalSign = readSign(s.object("previousPortal"));
  }
  s.done();
}

void readAdSurface(Obj a, MapContent& m) {
  m.adSurface.pose.position = a.vec3("position");
  m.adSurface.pose.yaw = a.number("yaw", 0);
  m.adSurface.size = a.vec2("size");
  if (!(m.adSurface.size.x > 0 && m.adSurface.size.y > 0))
    a.fail("size", "every size must be above 0");
  a.done();
}

// shopIds is shared by the maps of one scene, so an idShop is unique across the scene and not just
// within its map. If map 0 and map 2 both use 3, the egg on map 2 is refused.
void readEggs(const Reader& r, Obj& o, MapContent& m, std::set<int>& shopIds) {
  o.each("eggs", false, [&](const Json& ej, const std::string& ep) {
    Obj e(r, ej, ep);
    EggSpotContent egg;
    egg.volume.name = e.text("name", "");
    egg.volume.center = e.vec3("center");
    egg.volume.size = e.vec3("size");
    positive(e, "size", egg.volume.size);
    // Ids keep the order of the document, which is their row order. Repeats within one egg are
    // accepted.
    const std::size_t n = e.each("id", true, [&](const Json& ij, const std::string& ip) {
      const int id = r.integer(ij, ip);
      if (id < 0) r.fail(ip, "a pet id is 0 or more");
      egg.id.push_back(id);
    });
    if (n == 0) e.fail("id", "an egg needs at least one pet id");
    egg.color = e.vec4("color");
    // Both 0 and 1 are allowed, for alpha as for the colour channels.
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
}

void readSpeedPads(const Reader& r, Obj& o, MapContent& m) {
  o.each("speedPads", false, [&](const Json& sj, const std::string& sp) {
    Obj s(r, sj, sp);
    SpeedPadContent pad;
    pad.volume.name = s.text("name", "");
    pad.volume.center = s.vec3("center");
    pad.volume.size = s.vec3("size");
    positive(s, "size", pad.volume.size);
    pad.addCount = s.number("addCount", 1000000000.0f);
    if (!(pad.addCount > 0)) s.fail("addCount", "must be above 0");
    pad.adsCount = s.integer("adsCount", 2);
    // At least one ad must be asked for; 2 is the value when the member is left out.
    if (pad.adsCount < 1) s.fail("adsCount", "must be 1 or more, or the pad never grants");
    s.done();
    m.speedPads.push_back(std::move(pad));
  });
}

// Reads one map, its parts in the order their checks depend on. index is the map's place in the
// document and decides whether a previous portal is forbidden or required; shopIds carries the egg
// shop ids seen on earlier maps.
MapContent readMap(const Reader& r, const Json& j, const std::string& path, int index,
                   std::set<int>& shopIds) {
  Obj o(r, j, path);
  MapContent m;
  m.name = o.text("name");
  m.z = o.number("z");
  m.front = o.text("front", "");
  m.back = o.text("back", "");
  readBoxes(r, o, m);
  readClimbPoints(r, o, m);
  readEnds(o, m, index);
  readClimbers(r, o, m);
  m.waves = readWaves(r, o.object("waves"));
  readSigns(o.object("signs"), m);
  readAdSurface(o.object("adSurface"), m);
  readEggs(r, o, m, shopIds);
  readSpeedPads(r, o, m);
  o.done();
  return m;
}

// Gives the z range in the map's own coordinates, from boxes, portals, egg spots, speed pads and
// the wave sweep. Climbers, signs, climbing points and the ad surface do not count.
ZRange mapRange(const MapContent& m) {
  ZRange z;
  for (const auto* list : {&m.ground, &m.mud, &m.obstacles, &m.walls})
    for (const auto& b : *list) z.addBox(b.center, b.size, b.yaw);
  std::vector<const VolumeContent*> volumes{&m.endPortal, &m.nextPortal};
  // An absent portal is still a default volume of size 1 at the origin, which would add -0.5 to
  // 0.5 to the range.
  if (m.hasPreviousPortal) volumes.push_back(&m.previousPortal);
  for (const auto& e : m.eggs) volumes.push_back(&e.volume);
  for (const auto& p : m.speedPads) volumes.push_back(&p.volume);
  for (const auto* v : volumes) z.addBox(v->center, v->size, 0);
  addWaveRange(m.waves, z);
  return z;
}

// Each member is optional: the value already in the settings is passed as the fallback, so a
// missing one keeps the engine's default. A fallback goes through the same check as a written
// value.
engine::NavBuildSettings readNavigation(Obj o) {
  engine::NavBuildSettings s;
  auto positiveNum = [&](const char* key, float& field) {
    field = o.number(key, field);
    if (!(field > 0)) o.fail(key, "must be above 0");
  };
  positiveNum("cellSize", s.cellSize);
  positiveNum("cellHeight", s.cellHeight);
  positiveNum("agentHeight", s.agentHeight);
  s.agentRadius = o.number("agentRadius", s.agentRadius);
  if (s.agentRadius < 0) o.fail("agentRadius", "must be 0 or more");
  s.agentMaxClimb = o.number("agentMaxClimb", s.agentMaxClimb);
  if (s.agentMaxClimb < 0) o.fail("agentMaxClimb", "must be 0 or more");
  s.agentMaxSlope = o.number("agentMaxSlope", s.agentMaxSlope);
  // Both limits are excluded: 0 and 90 degrees are refused.
  if (!(s.agentMaxSlope > 0 && s.agentMaxSlope < 90)) o.fail("agentMaxSlope", "lies in 0..90");
  s.edgeMaxError = o.number("edgeMaxError", s.edgeMaxError);
  if (!(s.edgeMaxError > 0)) o.fail("edgeMaxError", "must be above 0");
  s.edgeMaxLength = o.number("edgeMaxLength", s.edgeMaxLength);
  if (s.edgeMaxLength < 0) o.fail("edgeMaxLength", "must be 0 (no limit) or more");
  s.regionTileSize = o.number("regionTileSize", s.regionTileSize);
  if (s.regionTileSize < 0) o.fail("regionTileSize", "must be 0 (no tiles) or more");
  const std::string partition = o.text("partition", "watershed");
  if (partition == "watershed")
    s.partition = engine::NavBuildSettings::Partition::Watershed;
  else if (partition == "monotone")
    s.partition = engine::NavBuildSettings::Partition::Monotone;
  else
    o.fail("partition", "expected \"watershed\" or \"monotone\", found \"" + partition + "\"");
  o.done();
  return s;
}

// Maps closer than kMapClearance along z (walls, volumes, wave sweep) are refused.
void checkClearance(const Reader& r, const std::vector<MapContent>& maps) {
  std::vector<std::pair<float, float>> ranges;
  for (const auto& m : maps) {
    const ZRange z = mapRange(m);
    // Moves the local range into world z, the only axis on which maps are set apart.
    ranges.emplace_back(m.z + z.lo, m.z + z.hi);
  }
  const float clearance = SceneContentLoader::kMapClearance;
  // Compares each pair once, with k below i, so the error is reported against the later map of the
  // two.
  for (std::size_t i = 0; i < ranges.size(); ++i)
    for (std::size_t k = 0; k < i; ++k) {
      // The free space between two ranges, whichever comes first along z; negative when they
      // overlap. For 15..35 against -10..10 it is max(5, -45) = 5, and for 5..25 against -10..10
      // it is max(-5, -35) = -5. A gap of exactly the clearance passes.
      const float gap =
          std::max(ranges[i].first - ranges[k].second, ranges[k].first - ranges[i].second);
      if (gap < clearance)
        r.fail(engine::json::elementPath("maps", i),
               "comes within " + fmt(clearance) + " units of maps[" + std::to_string(k) +
                   "] along z (z " + fmt(ranges[i].first) + ".." + fmt(ranges[i].second) +
                   " against " + fmt(ranges[k].first) + ".." + fmt(ranges[k].second) + ")");
    }
}

// Reads the maps document only; defaulData stays empty and is filled by the callers.
SceneContent readScene(const Reader& r, const Json& doc) {
  Obj root(r, doc, "");
  SceneContent scene;
  // A document without a format member is accepted as format 1.
  if (const Json* f = root.optional("format"); f && r.integer(*f, "format") != 1)
    r.fail("format", "only format 1 is known");
  if (root.optional("navigation")) scene.navigation = readNavigation(root.object("navigation"));
  std::set<int> shopIds;
  int index = 0;
  root.each("maps", true, [&](const Json& mj, const std::string& mp) {
    // index goes up with each map read, so it matches the map's position in scene.maps.
    scene.maps.push_back(readMap(r, mj, mp, index++, shopIds));
  });
  if (scene.maps.size() < static_cast<std::size_t>(SceneContentLoader::kMinMaps))
    r.fail("maps", "needs at least " + std::to_string(SceneContentLoader::kMinMaps) +
                       " maps, has " + std::to_string(scene.maps.size()));
  root.done();
  // Waits until the maps are all read, since it compares each one with those before it.
  checkClearance(r, scene.maps);
  return scene;
}

LevelData readLevelData(Obj o) {
  LevelData d;
  d.maxPoint = o.number("maxPoint");
  d.addPopint = o.number("addPopint");
  d.reachPoint = o.number("reachPoint");
  d.addCup = o.integer("addCup");
  d.unlockCup = o.integer("unlockCup");
  d.waveSequence = o.number("waveSequence");
  d.waveNotice = o.number("waveNotice");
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
  // With waveSequence 30 and waveNotice 5 the lead is 20 and passes. A waveNotice of 4.75 gives
  // 20.5, a step the countdown never lands on, and waveSequence 10 with waveNotice 5 gives 0; both
  // are refused. Half seconds of notice work, as doubling makes them whole: 12 and 2.5 give 7.
  if (!(lead >= 1) || lead != std::floor(lead))
    o.fail("waveSequence",
           "waveSequence - 2 x waveNotice must be a whole number of seconds, 1 or more, or "
           "the climbers are never told to flee");
  return d;
}

}  // namespace

bool SceneContentLoader::parseScene(std::string_view text, const std::string& fileName,
                                    SceneContent& out, std::string& error) {
  SceneContent next;
  if (!engine::json::readDocument(
          text, fileName, [&](const Reader& r, const Json& doc) { next = readScene(r, doc); },
          error))
    return false;
  // The maps document holds no level data, so the levels already in out are carried over instead
  // of being wiped by the assignment below. They are moved only once the read has succeeded, so a
  // failed call leaves out as it was.
  next.defaulData = std::move(out.defaulData);
  out = std::move(next);
  return true;
}

bool SceneContentLoader::parseDefaultLevels(std::string_view text, const std::string& fileName,
                                            std::vector<LevelData>& out, std::string& error) {
  std::vector<LevelData> next;
  const auto read = [&](const Reader& r, const Json& doc) {
    // The document is a bare array without an enclosing object, so its own path is the empty
    // string and its entries are named by index alone.
    r.array(doc, "");
    for (std::size_t i = 0; i < doc.size(); ++i)
      next.push_back(readLevelData(Obj(r, doc[i], engine::json::elementPath("", i))));
    if (next.empty()) r.fail("", "holds no entry");
  };
  if (!engine::json::readDocument(text, fileName, read, error)) return false;
  out = std::move(next);
  return true;
}

bool SceneContentLoader::load(const std::filesystem::path& contentRoot, SceneContent& out,
                              std::string& error) {
  // A path with a trailing separator has an empty filename: "data/content/" gives "", and its
  // parent path "data/content" gives "content". The folder name is used only in messages; the
  // files are opened through contentRoot itself.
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
  // Both files are read before either is parsed, so an unreadable levels file is reported ahead of
  // a mistake in the maps.
  if (!engine::readTextFile(contentRoot / "levels" / "default_levels.json", levelsText)) {
    error = levelsName + ": cannot be read";
    return false;
  }
  SceneContent next;
  if (!parseScene(mapsText, mapsName, next, error)) return false;
  if (!parseDefaultLevels(levelsText, levelsName, next.defaulData, error)) return false;
  // Maps and level entries are paired by position, so a differing count would leave a map without
  // its tuning or shift the pairing. parseScene() and parseDefaultLevels() each see one document
  // and cannot check this.
  if (next.defaulData.size() != next.maps.size()) {
    error = levelsName + ": holds " + std::to_string(next.defaulData.size()) + " entries for " +
            std::to_string(next.maps.size()) + " maps (one per map)";
    return false;
  }
  out = std::move(next);
  return true;
}

}  // namespace content
