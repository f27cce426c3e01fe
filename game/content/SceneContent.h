#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/util/JsonFwd.h"
#include "game/gameplay/LevelData.h"

// The game scene as data, read from content/scene/maps.json and content/levels/
// default_levels.json by SceneContentLoader. Plain records: nothing here creates objects.
//
// Every position inside a map is local to the map's root, which stands unturned at world
// (0, 0, z). Maps run towards smaller x; the checkpoints are at absolute x = -100, -200, -300,
// which is why a map is only offset along z. Yaw is in degrees about +y: local +z turns
// towards +x for positive angles (yaw -90 faces world -x, the running direction).
namespace content {

struct Pose {
  glm::vec3 position{0.0f};
  float yaw = 0;
};

// A static box. `tag` is the kind the physics needs: "Ground", "Mud", "Obstacle", "Climbable".
struct BoxContent {
  std::string name;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // full extents along the box's own axes
  float yaw = 0;
  std::string tag;
};

// An axis-aligned trigger volume (portals, egg spots, speed pads).
struct VolumeContent {
  std::string name;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

// A climbing point (`AIPosClimb`): `position` is its `posTargetMove`, the foot of the climb.
struct ClimbPointContent {
  std::string name;
  glm::vec3 position{0.0f};
  float heightTarget = 0;  // map-local y up to which a fleeing climber climbs here
  std::string wall;        // name of the climbable wall it belongs to; may be empty
};

struct ClimberContent {
  std::string name;
  Pose spawn;            // the climber's own `posSpawn`
  std::string icon;      // race-bar sprite (`spriteAis`, same order as the climbers)
  float speedLimit = 8;  // the body's own running speed limit
};

struct WaveColliderContent {
  glm::vec3 center{0.0f};  // in the wave object's frame, before its height scale
  glm::vec3 size{1.0f};
};

// One `Wave` trigger object, a child of the waves root. Its local scale is set to (1, s, 1)
// for a wave of height factor s, so colliders should rest on the object's origin.
struct WaveVolumeContent {
  std::string name;
  glm::vec3 position{0.0f};  // local to the waves root
  bool useLocalSpace = true;
  glm::vec3 direction{0, 1, 0};
  float jumpPadVelocity = 10;
  std::vector<WaveColliderContent> colliders;
};

struct WavesContent {
  std::string root;          // name of the object that holds the volumes (the clip moves it)
  glm::vec3 position{0.0f};  // its rest position, local to the map
  float scaleFactor = 2;     // `WavesControl.scaleFactor`
  std::vector<WaveVolumeContent> volumes;
  std::string clipName;  // the sweep clip, played as the state "waves"
  float clipLength = 0;
  // The clip as written, already checked: tracks name the root or a volume, events call
  // "ShakeCam" or "OnEndWave" (at least one "OnEndWave"). Hand it to the animation's reader.
  // Held by pointer so that this header, which many sources read, needs no JSON definitions;
  // set for every map the loader read.
  std::shared_ptr<const engine::json::Json> clip;
};

// A 3D text label; its text is replaced when the map is initialised from its tuning.
struct SignContent {
  Pose pose;  // faces its local +z
  float height = 1;
  std::string text;
};

struct AdSurfaceContent {
  Pose pose;  // the quad faces its local +z
  glm::vec2 size{1.0f};
};

// An egg shop spot (`TriggerPetShop`).
struct EggSpotContent {
  VolumeContent volume;
  std::vector<int> id;  // pet ids in row order
  glm::vec4 color{1.0f};
  int value = 0;  // price in cups
  int idShop = 0;
};

// A rewarded speed pad (`TriggerAds`).
struct SpeedPadContent {
  VolumeContent volume;
  float addCount = 1000000000.0f;
  int adsCount = 2;
};

struct MapContent {
  std::string name;
  float z = 0;              // world z of the map root
  std::string front, back;  // unlock-screen pictures (sprite names)
  std::vector<BoxContent> ground;
  std::vector<BoxContent> mud;
  std::vector<BoxContent> obstacles;
  std::vector<BoxContent> walls;  // climbable; the climb starts on the box's local +x face
  std::vector<ClimbPointContent> climbPoints;
  Pose spawn;                            // `posSpawn`
  ClimbPointContent end;                 // `posEnd`, also the climbers' racing target
  VolumeContent endPortal;               // `PortalEnd`
  VolumeContent nextPortal;              // `PortalNextLevel`
  bool hasPreviousPortal = false;        // false exactly on the first map
  VolumeContent previousPortal;          // `PortalPreviousLevel`
  glm::vec3 celebration{0.0f};           // where `_particleSystem` plays
  std::vector<ClimberContent> climbers;  // 3 to 5
  WavesContent waves;
  SignContent addCupSign, unlockCupSign;
  // Labels over the next-map and previous-map portals (the latter only with that portal).
  std::optional<SignContent> nextPortalSign, previousPortalSign;
  AdSurfaceContent adSurface;
  std::vector<EggSpotContent> eggs;
  std::vector<SpeedPadContent> speedPads;

  glm::vec3 toWorld(const glm::vec3& local) const { return local + glm::vec3(0, 0, z); }
};

struct SceneContent {
  engine::NavBuildSettings navigation;
  // Folder of baked navigation meshes (see MapNavigation::loadOrBuild); empty: built at start-up.
  std::string bakedNavigation;
  std::vector<MapContent> maps;
  std::vector<LevelData> defaulData;  // one entry per map, in map order
};

}  // namespace content
