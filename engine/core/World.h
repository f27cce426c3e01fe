#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

// Everything a running game holds: objects, clocks, log, random source, the main-thread queue,
// scenes, systems and services. No globals: every test makes its own World.
//
// step(realDelta) runs one frame, in this order:
//   1. clocks advance (real delta clamped by maximumDeltaTime, game delta = real * timeScale,
//      or 0 while Time::suspended)
//   2. main-thread queue drained
//   3. scene manager advances (one build step of a background load, or an activation)
//   4. start of components that have not started yet
//   5. fixed steps: fixedUpdate hooks, then systems' fixedStep, as many as the accumulated
//      game time allows (at most Time::maxFixedStepsPerFrame); none while Time::suspended
//   6. update hooks
//   7. routines resumed (those whose wait is over)
//   8. delayed calls due
//   9. systems' frameStep (tweens, animation)
//  10. lateUpdate hooks, then systems' lateStep
//  11. objects and components destroyed during the frame are swept (onDisable, onDestroy)
// Components are visited in creation order. Objects created during a frame join next frame.
// A suspended step runs every phase but the fixed steps, on a game delta of 0: what waits on
// game time holds, what waits on real time (real-time waits and delayed calls) goes on.
class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // Destroys every object (onDisable, onDestroy) before anything else goes. Services lent with
  // setService are forgotten before that (service<T>() answers null in teardown hooks); call
  // shutdown() first to tear down with them still in place.
  ~World();
  // Ends every routine and destroys every object (onDisable, onDestroy) now, keeping systems
  // and services: lets a host tear the game down while the services it wired are still alive.
  // Call between frames; the world is empty but usable afterwards.
  void shutdown();

  void step(double realDeltaSeconds);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  MainThreadQueue& mainThread() { return queue_; }
  SceneManager& scenes() { return scenes_; }

  // Objects. A new object belongs to the scene being built, else to the active scene.
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // Takes effect at the end of the frame (or at once outside a frame when `now` is set).
  void destroy(GameObject& object);
  void destroy(Component& component);
  GameObject* find(const std::string& name) const;  // first live object with that name
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
  std::size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  void dontDestroyOnLoad(GameObject& object) { scenes_.dontDestroyOnLoad(object); }

  // Routines not owned by any component (stopped only by handle or when the world ends).
  RoutineHandle startRoutine(Routine routine) {
    return startRoutineFor(nullptr, std::move(routine));
  }
  void stopRoutine(RoutineHandle handle);
  bool isRoutineRunning(RoutineHandle handle) const;
  std::size_t routineCount() const;

  // A delayed call not owned by a component; real time by default (service answers).
  void after(double seconds, std::function<void()> fn, bool realtime = true);

  // Host events, delivered to components of objects active in the hierarchy.
  void applicationPause(bool paused);
  void applicationFocus(bool focused);
  void applicationQuit();
  bool quitting() const { return quitting_; }

  // Systems, stepped in ascending order(). The world owns them.
  template <class T, class... Args>
  T& addSystem(Args&&... args);
  template <class T>
  T* system() const;

  // Services looked up by type: the store, audio back end, input source, physics...
  // setService does not take ownership; emplaceService does.
  template <class T>
  void setService(T* service) {
    services_[typeid(T)] = Service{service, {}};
  }
  template <class T, class... Args>
  T& emplaceService(Args&&... args);
  template <class T>
  T* service() const;

  bool inFrame() const { return inFrame_; }
  // Changes whenever a component is added, an object re-parented or anything destroyed is
  // swept away, so a cached lookup up or down the object tree can tell it may be out of date.
  std::uint64_t structureVersion() const { return structureVersion_; }
  // True while the world is being destroyed (hooks still run, game events should not).
  bool tearingDown() const { return tearingDown_; }

 private:
  friend class Component;
  friend class GameObject;
  friend class SceneManager;
  friend struct detail::WaitAwaiter;
  struct Invoke {
    Component* owner;
    std::string name;
    double at;
    double repeat;  // > 0: repeating period
    bool realtime;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct Service {
    void* ptr;
    std::shared_ptr<void> owned;
  };

  RoutineHandle startRoutineFor(Component* owner, Routine routine);
  void stopRoutinesOf(Component* owner);
  void sweepRoutines();
  void resumeRoutines();
  void addInvoke(Component* owner, const std::string& name, double seconds, double repeat,
                 bool realtime, std::function<void()> fn);
  void cancelInvokes(Component* owner, const std::string* name);
  bool hasInvoke(const Component* owner, const std::string* name) const;
  void runInvokes();
  void registerComponent(Component& c);
  void markDestroyed(GameObject& object);
  void sweepDestroyed();
  void freeObject(GameObject& object);
  void startPending();
  void releaseStart(Component& c);
  void destroySceneObjects(int sceneIndex);
  void wakeDormant(int sceneIndex);

  Time time_;
  Log log_;
  Random random_;
  MainThreadQueue queue_;
  SceneManager scenes_{*this};

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_, starting_;
  bool startingUnordered_ = false;
  std::uint64_t nextComponentOrder_ = 0;
  std::uint64_t structureVersion_ = 0;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  bool sweepNeeded_ = false;

  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::uint64_t nextRoutineId_ = 1;
  bool resumingRoutines_ = false;

  std::vector<Invoke> invokes_;
  double fixedAccumulator_ = 0;

  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, Service> services_;
  bool inFrame_ = false;
  bool quitting_ = false;
  bool tearingDown_ = false;
};

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
  for (auto& o : objects_) {
    if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& o : objects_) {
    if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
    for (T* t : o->getComponents<T>()) out.push_back(t);
  }
  return out;
}

template <class T, class... Args>
T& World::addSystem(Args&&... args) {
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  systems_.push_back(std::move(owned));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
  return ref;
}

template <class T>
T* World::system() const {
  for (auto& s : systems_)
    if (auto* t = dynamic_cast<T*>(s.get())) return t;
  return nullptr;
}

template <class T, class... Args>
T& World::emplaceService(Args&&... args) {
  auto owned = std::make_shared<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  services_[typeid(T)] = Service{owned.get(), owned};
  return ref;
}

template <class T>
T* World::service() const {
  auto it = services_.find(typeid(T));
  return it == services_.end() ? nullptr : static_cast<T*>(it->second.ptr);
}

}  // namespace engine
