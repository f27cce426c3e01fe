/*
 * Loads one scene at a time from a list of build steps and swaps it in for the active one.
 * loadSceneAsync fills pending_, advance() then runs one step per frame, and activate() destroys
 * the old scene's objects before it wakes the new ones. loadScene shares that path but runs all
 * steps at once.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/World.h"

namespace engine {

void SceneManager::registerScene(int buildIndex, std::string name, Builder builder) {
  for (auto& e : scenes_)
    if (e.index == buildIndex) {
      e.name = std::move(name);
      e.builder = std::move(builder);
      return;
    }
  scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::find(int index) const {
  for (auto& e : scenes_)
    if (e.index == index) return &e;
  return nullptr;
}

bool SceneManager::hasScene(int buildIndex) const {
  return find(buildIndex) != nullptr;
}

const std::string& SceneManager::sceneName(int buildIndex) const {
  static const std::string none;
  const Entry* e = find(buildIndex);
  return e ? e->name : none;
}

const std::string& SceneManager::activeSceneName() const {
  return sceneName(active_);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
  const Entry* e = find(buildIndex);
  if (!e) {
    world_.log().error("Scene with build index " + std::to_string(buildIndex) +
                       " is not registered");
    return nullptr;
  }
  if (pending_) {
    world_.log().warning("Scene load of index " + std::to_string(buildIndex) +
                         " refused: another load is running");
    return nullptr;
  }
  pending_ = std::make_unique<Pending>();
  pending_->index = buildIndex;
  pending_->steps = e->builder ? e->builder(world_) : std::vector<Step>{};
  pending_->op = std::make_shared<AsyncOperation>();
  return pending_->op;
}

bool SceneManager::loadScene(int buildIndex) {
  auto op = loadSceneAsync(buildIndex);
  if (!op) return false;
  while (pending_->next < pending_->steps.size()) runStep(*pending_);
  // With the steps used up and this flag set, the next advance() goes straight to activation.
  op->allowSceneActivation = true;
  // Inside a frame the old scene's objects may be mid-iteration: activate at the next frame start.
  if (!world_.inFrame()) activate(*pending_);
  return true;
}

void SceneManager::runStep(Pending& p) {
  building_ = p.index;
  Step step = p.steps[p.next];
  step(world_);
  building_ = -1;
  ++p.next;
  // Building fills only the first 0.9: with 4 steps the progress is 0.225 after the first and 0.9
  // after the last, and activation sets 1.0.
  p.op->progress = 0.9f * static_cast<float>(p.next) / static_cast<float>(p.steps.size());
}

void SceneManager::advance() {
  if (!pending_) return;
  Pending& p = *pending_;
  if (p.next < p.steps.size()) {
    runStep(p);
    return;
  }
  p.op->progress = 0.9f;
  if (p.op->allowSceneActivation) activate(p);
}

void SceneManager::activate(Pending& p) {
  // Copied out because p dies with pending_. Clearing pending_ this early also lets the completed
  // callback start another load without being refused.
  auto op = p.op;
  int index = p.index;
  pending_.reset();
  world_.destroySceneObjects(active_);
  active_ = index;
  world_.wakeDormant(index);
  op->progress = 1.0f;
  op->isDone = true;
  if (op->completed) op->completed();
}

void SceneManager::dontDestroyOnLoad(GameObject& object) {
  // destroySceneObjects looks at the index of roots only, so the mark has to go on the topmost
  // ancestor.
  GameObject* root = &object;
  while (Transform* p = root->transform().parent()) root = &p->gameObject();
  root->sceneIndex_ = -1;
}

}  // namespace engine
