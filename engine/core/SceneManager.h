#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class World;
class GameObject;

// Scenes by build index. A scene is built by a list of steps (each creates some objects);
// a background load runs one step per frame. Objects made by the steps stay dormant (not
// active in the hierarchy, no hooks) until activation. Activation destroys the objects of
// the previous scene, except those marked with dontDestroyOnLoad, then wakes the new ones.
class SceneManager {
 public:
  using Step = std::function<void(World&)>;
  using Builder = std::function<std::vector<Step>(World&)>;

  explicit SceneManager(World& world) : world_(world) {}

  void registerScene(int buildIndex, std::string name, Builder builder);
  bool hasScene(int buildIndex) const;
  const std::string& sceneName(int buildIndex) const;

  // Build index of the active scene; -1 before the first load.
  int activeSceneIndex() const { return active_; }
  const std::string& activeSceneName() const;
  // Index of the scene whose steps are running now (objects created now belong to it), or -1.
  int buildingSceneIndex() const { return building_; }

  // Starts a background load; answers null for an unknown index or while another load runs.
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
  // Builds and activates at once (usable before the first frame and between frames).
  bool loadScene(int buildIndex);
  bool loading() const { return static_cast<bool>(pending_); }

  // Moves a root object out of its scene so that scene loads keep it.
  void dontDestroyOnLoad(GameObject& object);

  // Called by the world at the start of each frame.
  void advance();

 private:
  struct Entry {
    int index;
    std::string name;
    Builder builder;
  };
  struct Pending {
    int index;
    std::vector<Step> steps;
    std::size_t next = 0;
    std::shared_ptr<AsyncOperation> op;
  };
  const Entry* find(int index) const;
  void runStep(Pending& p);
  void activate(Pending& p);

  World& world_;
  std::vector<Entry> scenes_;
  std::unique_ptr<Pending> pending_;
  int active_ = -1;
  int building_ = -1;
};

}  // namespace engine
