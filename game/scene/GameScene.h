#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/SceneManager.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace content {
struct EggSpotContent;
struct SceneContent;
struct SpeedPadContent;
}  // namespace content

class LevelControl;
struct PetsData;
struct PlayScreenLayouts;

// What the game scene is built with besides its content, and where parts built elsewhere attach
// their components as it is assembled. Each hook runs inside a build step, on objects that are
// already placed (dormant until the scene activates, so their components' awake and start come
// with everyone else's).
struct GameSceneHooks {
  // The play screen's layouts (checked by PlayScreenLayouts::Load). Without them the screen is
  // bare: the touch controls, the in-water overlay and a UiManager, nothing else.
  std::shared_ptr<const PlayScreenLayouts> screen;
  // The pet catalogue (checked by PetsData::Load). Without it the scene has no pet collection
  // and income is never multiplied.
  std::shared_ptr<const PetsData> pets;
  // An egg shop spot (tag "EggSpot") and a speed pad (tag "SpeedPad", already a TriggerAds with
  // its label): called after the scene's own components are on them.
  std::function<void(engine::GameObject&, const content::EggSpotContent&, LevelControl&)> eggSpot;
  std::function<void(engine::GameObject&, const content::SpeedPadContent&, LevelControl&)> speedPad;
  // Runs as the last build step, over everything built (the scene decorations).
  std::function<void(engine::World&)> decorate;
};

// The game scene (build index 1) assembled from the scene content: every map with its boxes,
// climbers, climbing points, waves, portals, signs, egg spots and speed pads and its navigation
// mesh; the player with its body, camera and touch controls; the play screen; the catalogue,
// points and sound objects. Built as steps of the engine's scene manager, one map per step, so
// the scene loads in the background.
class GameScene {
 public:
  static constexpr int kBuildIndex = 1;

  // Registers the builder under kBuildIndex ("Game"). `content` must hold at least one map.
  static void Register(engine::World& world, std::shared_ptr<const content::SceneContent> content,
                       GameSceneHooks hooks = {});
  // The build steps: systems, sound, points and the screen; one per map; the player and its
  // camera; then the catalogue that links them.
  static std::vector<engine::SceneManager::Step> Steps(
      std::shared_ptr<const content::SceneContent> content, GameSceneHooks hooks = {});
};
