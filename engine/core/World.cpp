/*
 * Owns the objects, routines and delayed calls of a world and drives them frame by frame. step()
 * activates loaded scenes, starts new components, then runs fixed steps, updates, routines,
 * delayed calls, systems and late updates in that order. Destroying or stopping something during a
 * frame only flags or queues it; sweepDestroyed and sweepRoutines later run the remaining hooks
 * and free the memory. Loops that call hooks therefore go by index or over moved-out lists, as a
 * hook may add to the very list being walked.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
// Slack in seconds for summed durations, so that a wait or fixed step that falls short by rounding
// alone is not put off for another frame.
constexpr double kTimeEpsilon = 1e-7;

std::string describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Asked again right before each hook, since an earlier hook in the same pass may have disabled or
// destroyed this component or its object.
bool live(const Component* c) {
  return c->started() && !c->destroyed() && c->enabled() && !c->gameObject().destroyed() &&
         c->gameObject().activeInHierarchy();
}
}  // namespace

World::World() = default;

World::~World() {
  // Services lent with setService may already be gone (a test's locals, a host's members):
  // forget them first so teardown hooks find none instead of a dangling one.
  std::erase_if(services_, [](const auto& entry) { return !entry.second.owned; });
  shutdown();
  // The systems must outlast shutdown(), which reports each object to them.
  systems_.clear();
  services_.clear();
}

void World::shutdown() {
  // Turns destroy(Component&) into a no-op while the teardown hooks run.
  tearingDown_ = true;
  // Routines first: their frames may refer to components.
  auto routines = std::move(routines_);
  routines_.clear();
  for (auto& r : routines)
    if (r->root) r->root.destroy();
  invokes_.clear();
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (c->enabledCalled_) {
        // Cleared before the hook so that onDisable is not run a second time for the same enable.
        c->enabledCalled_ = false;
        c->onDisable();
      }
  // By index, because onDestroy may create objects or add components and so move these vectors.
  for (std::size_t i = 0; i < objects_.size(); ++i)
    for (std::size_t j = 0; j < objects_[i]->components_.size(); ++j) {
      Component* c = objects_[i]->components_[j].get();
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->onDestroy();
      }
    }
  for (auto& o : objects_)
    for (auto& s : systems_) s->objectDestroyed(*o);
  // Routines started by the hooks above landed in the emptied list, so they are destroyed here.
  for (auto& r : routines_)
    if (r->root) r->root.destroy();
  routines_.clear();
  objects_.clear();
  fixedUpdaters_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  starting_.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  invokes_.clear();
  tearingDown_ = false;
}

void World::step(double realDelta) {
  // Written as a negated test so that NaN, for which each comparison is false, becomes 0 along
  // with negative values. The timeScale check below works the same way.
  if (!(realDelta >= 0)) realDelta = 0;
  if (time_.maximumDeltaTime > 0) realDelta = std::min(realDelta, time_.maximumDeltaTime);
  if (!(time_.timeScale >= 0)) time_.timeScale = 0;

  // Takes care of what was destroyed between frames before any hook of this frame runs.
  if (sweepNeeded_) sweepDestroyed();
  inFrame_ = true;
  time_.frameCount += 1;
  time_.unscaledDeltaTime = realDelta;
  time_.unscaledTime += realDelta;
  time_.deltaTime = time_.suspended ? 0.0 : realDelta * time_.timeScale;
  time_.time += time_.deltaTime;

  queue_.drain();
  // Comes before startPending, so components of a scene activated now can get start() and their
  // first update in this same frame.
  scenes_.advance();
  startPending();

  // Fixed steps; hooks see deltaTime == fixedDeltaTime while they run.
  const double frameDelta = time_.deltaTime;
  // Suspended: not even a step the accumulator still holds from a capped frame.
  if (time_.fixedDeltaTime > 0 && !time_.suspended) {
    fixedAccumulator_ += frameDelta;
    int steps = 0;
    // A frame of 0.05 s with a step of 1/60 s runs three steps; what is left under one step stays
    // in the accumulator for the next frame.
    while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime &&
           steps < time_.maxFixedStepsPerFrame) {
      fixedAccumulator_ -= time_.fixedDeltaTime;
      time_.fixedTime += time_.fixedDeltaTime;
      time_.deltaTime = time_.fixedDeltaTime;
      time_.inFixedStep = true;
      // The count is taken before the loop, so a component registered by one of these hooks waits
      // for the next pass.
      for (std::size_t i = 0, n = fixedUpdaters_.size(); i < n; ++i)
        if (live(fixedUpdaters_[i])) fixedUpdaters_[i]->fixedUpdate();
      for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->fixedStep(*this, time_.fixedDeltaTime);
      time_.inFixedStep = false;
      ++steps;
    }
    // At the cap the backlog is cut to one step, or later frames would keep running extra steps to
    // catch up. From an empty accumulator, 0.5 s at 1/60 s is 30 steps: 8 run, 1 is kept and 21
    // are dropped.
    if (steps == time_.maxFixedStepsPerFrame)
      fixedAccumulator_ = std::min(fixedAccumulator_, time_.fixedDeltaTime);
    // The epsilon lets a step run slightly early, which can leave a tiny negative remainder.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    // Puts the frame's own duration back for update and everything after it.
    time_.deltaTime = frameDelta;
  }

  for (std::size_t i = 0, n = updaters_.size(); i < n; ++i)
    if (live(updaters_[i])) updaters_[i]->update();

  resumeRoutines();
  runInvokes();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameStep(*this);

  for (std::size_t i = 0, n = lateUpdaters_.size(); i < n; ++i)
    if (live(lateUpdaters_[i])) lateUpdaters_[i]->lateUpdate();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->lateStep(*this);

  inFrame_ = false;
  sweepDestroyed();
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& World::createObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) {
    // Children take the parent's scene index, so a child made under a kept object (-1) carries -1
    // too.
    o.sceneIndex_ = parent->gameObject().sceneIndex_;
    o.transform_.setParent(parent, false);
  }
  o.refreshActive();
  return o;
}

void World::registerComponent(Component& c) {
  if (c.hooks_ & kHookFixedUpdate) fixedUpdaters_.push_back(&c);
  if (c.hooks_ & kHookUpdate) updaters_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) lateUpdaters_.push_back(&c);
  // Remembers the registration order, by which startPending sorts once held components come back.
  c.order_ = nextComponentOrder_++;
  starting_.push_back(&c);
}

// Queues a component again that startPending had dropped. It lands at the end although its order_
// may be lower than others', hence the flag that asks for a sort.
void World::releaseStart(Component& c) {
  if (!c.startHeld_) return;
  c.startHeld_ = false;
  starting_.push_back(&c);
  startingUnordered_ = true;
}

void World::startPending() {
  if (startingUnordered_) {
    startingUnordered_ = false;
    std::stable_sort(starting_.begin(), starting_.end(),
                     [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  }
  // Components queued by a start() lie beyond n and wait for the next call. Handled entries are
  // set to null instead of erased so that indices hold during the loop. An entry that was enabled
  // before but is not active now stays queued and is tried again next frame.
  std::size_t n = starting_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = starting_[i];
    if (!c || c->destroyed_ || c->started_) {
      starting_[i] = nullptr;
      continue;
    }
    if (c->awoken_ && c->isActiveAndEnabled()) {
      // Set before the call, as live() and the check above go by this flag.
      c->started_ = true;
      starting_[i] = nullptr;
      c->start();
    } else if (!c->enabledCalled_) {
      // Held back until its onEnable: inactive maps' components are not looked at each frame.
      c->startHeld_ = true;
      starting_[i] = nullptr;
    }
  }
  std::erase(starting_, nullptr);
}

// Flags the whole subtree at once, so find() and live() skip the descendants from now on, although
// only the root is queued.
void World::markDestroyed(GameObject& o) {
  o.destroyed_ = true;
  for (Transform* k : o.transform_.children()) markDestroyed(k->gameObject());
}

void World::destroy(GameObject& object) {
  if (object.destroyed_) return;
  markDestroyed(object);
  destroyQueue_.push_back(&object);
  sweepNeeded_ = true;
}

void World::destroy(Component& component) {
  if (component.destroyed_ || tearingDown_) return;
  // The component is not flagged yet, so it keeps getting its hooks until the sweep. Queuing it
  // twice is harmless: the sweep skips it once destroyed_ is set.
  componentDestroyQueue_.push_back(&component);
  sweepNeeded_ = true;
}

GameObject* World::find(const std::string& name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->destroyed_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

// Works in two stages. First the hooks run and the dead are collected, until both queues stay
// empty; then the lists drop their pointers, the systems are told, and only at the end are the
// objects freed. Hooks and systems can thus still read a dying object.
void World::sweepDestroyed() {
  sweepNeeded_ = false;
  // onDestroy may destroy more: loop until nothing is queued.
  std::vector<Component*> dead;
  std::vector<GameObject*> deadObjects;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Moved out so that hooks can queue more while this batch is walked; the outer loop picks
    // those up.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
      }
      // Flagged before onDestroy; the routine frames themselves are destroyed further down.
      stopRoutinesOf(c);
      cancelInvokes(c, nullptr);
      c->destroyed_ = true;
      if (c->awoken_) c->onDestroy();
      dead.push_back(c);
    }
    auto roots = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* root : roots) {
      // The list grows while it is walked, which gives the root first and then its descendants
      // level by level.
      std::vector<GameObject*> subtree{root};
      for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Transform* k : subtree[i]->transform_.children()) subtree.push_back(&k->gameObject());
      // All onDisable hooks of the subtree run before the first onDestroy in it, so none of them
      // meets a part that this pass has already torn down.
      for (GameObject* o : subtree)
        for (auto& c : o->components_)
          if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
          }
      for (GameObject* o : subtree) {
        o->activeInHierarchy_ = false;
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
          Component* c = o->components_[j].get();
          stopRoutinesOf(c);
          cancelInvokes(c, nullptr);
          if (c->destroyed_) continue;
          c->destroyed_ = true;
          if (c->awoken_) c->onDestroy();
          dead.push_back(c);
        }
        deadObjects.push_back(o);
      }
    }
  }
  if (dead.empty() && deadObjects.empty()) return;

  // Sorted by address for the binary search that the four erase passes use.
  std::sort(dead.begin(), dead.end());
  auto isDead = [&](Component* c) { return std::binary_search(dead.begin(), dead.end(), c); };
  std::erase_if(fixedUpdaters_, isDead);
  std::erase_if(updaters_, isDead);
  std::erase_if(lateUpdaters_, isDead);
  std::erase_if(starting_, isDead);
  // Has to come before the components are freed, since destroying a frame runs destructors that
  // may still use them.
  sweepRoutines();
  std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });

  // Components destroyed on their own (their object lives on).
  for (Component* c : dead) {
    GameObject& o = c->gameObject();
    // Components of a dead object are freed together with it, and systems hear of them through
    // objectDestroyed alone.
    if (o.destroyed_) continue;
    for (auto& sys : systems_) sys->componentDestroyed(*c);
    std::erase_if(o.components_, [c](const auto& p) { return p.get() == c; });
  }
  for (GameObject* o : deadObjects) {
    for (auto& s : systems_) s->objectDestroyed(*o);
    // Only a living parent needs its child list mended; a dead one is freed along with its list.
    if (Transform* p = o->transform_.parent(); p && !p->gameObject().destroyed_)
      std::erase(p->children_, &o->transform_);
  }
  std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
  ++structureVersion_;  // what a cached lookup found may be gone
}

// Takes each root that is neither kept (-1) nor dormant, whatever index it carries; destroy()
// brings in the descendants. Sweeping at once means the old scene is gone before the new one
// wakes.
void World::destroySceneObjects(int /*sceneIndex*/) {
  for (auto& o : objects_)
    if (!o->transform_.parent() && o->sceneIndex_ != -1 && !o->dormant_) destroy(*o);
  sweepDestroyed();
}

void World::wakeDormant(int sceneIndex) {
  std::vector<GameObject*> woken;
  for (auto& o : objects_)
    if (o->dormant_) {
      o->dormant_ = false;
      // An object marked with dontDestroyOnLoad during the build keeps its -1.
      o->sceneIndex_ = o->sceneIndex_ == -1 ? -1 : sceneIndex;
      woken.push_back(o.get());
    }
  // Done after the walk over objects_, when all flags are cleared, so the first object refreshed
  // finds the rest of the scene awake and anything created meanwhile cannot disturb the walk.
  for (GameObject* o : woken) o->refreshActive();
}

// ---- routines --------------------------------------------------------------------------------

RoutineHandle World::startRoutineFor(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  if (owner && (!owner->gameObject().activeInHierarchy() || owner->destroyed_)) {
    log_.warning("Routine not started: object '" + owner->gameObject().name() + "' is inactive");
    return {};
  }
  auto st = std::make_unique<RoutineState>();
  st->root = routine.release();
  // The root is where the first resume enters.
  st->current = st->root;
  st->root.promise().state = st.get();
  st->world = this;
  st->owner = owner;
  st->id = nextRoutineId_++;
  // The resume below may start further routines and move the vector; the state itself stays put on
  // the heap, so this pointer holds.
  RoutineState* raw = st.get();
  routines_.push_back(std::move(st));
  raw->current.resume();
  // An exception ends up in the log and not at the caller, who still gets a handle.
  if (raw->failure) {
    log_.error("Routine stopped by an exception: " + describe(raw->failure));
    raw->failure = nullptr;
  }
  return RoutineHandle(raw->id);
}

void World::stopRoutine(RoutineHandle handle) {
  if (!handle.valid()) return;
  // Only flagged, so a routine can stop itself while its frame is still executing; sweepRoutines
  // destroys the frame later.
  for (auto& r : routines_)
    if (r->id == handle.id()) r->stopped = true;
}

bool World::isRoutineRunning(RoutineHandle handle) const {
  for (auto& r : routines_)
    if (r->id == handle.id()) return !r->done && !r->stopped;
  return false;
}

std::size_t World::routineCount() const {
  std::size_t n = 0;
  for (auto& r : routines_) n += (!r->done && !r->stopped);
  return n;
}

void World::stopRoutinesOf(Component* owner) {
  for (auto& r : routines_)
    if (r->owner == owner) r->stopped = true;
}

void World::resumeRoutines() {
  resumingRoutines_ = true;
  const std::int64_t frame = time_.frameCount;
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineState* st = routines_[i].get();
    // A wait begun in frame 5 is first looked at in frame 6. Without the waitFrame test, a
    // nextFrame() begun in an update hook would end within the same frame.
    if (st->done || st->stopped || st->waitFrame >= frame) continue;
    bool ready = false;
    switch (st->wait) {
      case WaitKind::NextFrame:
        ready = true;
        break;
      case WaitKind::GameSeconds:
        ready = time_.time + kTimeEpsilon >= st->until;
        break;
      case WaitKind::RealSeconds:
        ready = time_.unscaledTime + kTimeEpsilon >= st->until;
        break;
      case WaitKind::Until:
        ready = !st->predicate || st->predicate();
        break;
      case WaitKind::None:
        ready = false;
        break;
    }
    // The predicate may itself have stopped this routine, so the flag is read again.
    if (!ready || st->stopped) continue;
    // Cleared before resuming, because the routine may record its next wait during the call, and
    // clearing afterwards would wipe it.
    st->wait = WaitKind::None;
    st->predicate = nullptr;
    st->current.resume();
    if (st->failure) {
      log_.error("Routine stopped by an exception: " + describe(st->failure));
      st->failure = nullptr;
    }
  }
  resumingRoutines_ = false;
  sweepRoutines();
}

void World::sweepRoutines() {
  // While resumeRoutines walks the list, nothing may be taken out of it and a running frame may
  // not be destroyed; it calls this again when done.
  if (resumingRoutines_) return;
  std::vector<std::unique_ptr<RoutineState>> finished;
  for (auto& r : routines_)
    if (r->done || r->stopped) finished.push_back(std::move(r));
  if (finished.empty()) return;
  // Entries moved to finished have left null pointers behind, which are removed here.
  std::erase(routines_, nullptr);
  // Destroying a frame runs its locals' destructors, which may touch the world.
  for (auto& r : finished)
    if (r->root) r->root.destroy();
}

// ---- delayed calls ---------------------------------------------------------------------------

void World::addInvoke(Component* owner, const std::string& name, double seconds, double repeat,
                      bool realtime, std::function<void()> fn) {
  if (!fn) return;
  // The due time is fixed on the chosen clock, so a game-time call is held up while timeScale is 0
  // and a realtime one is not. A negative delay counts as 0.
  double now = realtime ? time_.unscaledTime : time_.time;
  invokes_.push_back(
      Invoke{owner, name, now + std::max(0.0, seconds), repeat, realtime, std::move(fn)});
}

void World::after(double seconds, std::function<void()> fn, bool realtime) {
  addInvoke(nullptr, {}, seconds, 0, realtime, std::move(fn));
}

// Without a name, matches all calls of the owner. Entries are only flagged, as runInvokes may be
// in the middle of the list.
void World::cancelInvokes(Component* owner, const std::string* name) {
  for (auto& i : invokes_)
    if (i.owner == owner && (!name || i.name == *name)) i.cancelled = true;
}

bool World::hasInvoke(const Component* owner, const std::string* name) const {
  for (auto& i : invokes_)
    if (!i.cancelled && i.owner == owner && (!name || i.name == *name)) return true;
  return false;
}

void World::runInvokes() {
  // Calls added by the functions run here lie beyond n, so even one with no delay waits for the
  // next frame.
  for (std::size_t i = 0, n = invokes_.size(); i < n; ++i) {
    if (invokes_[i].cancelled) continue;
    double now = invokes_[i].realtime ? time_.unscaledTime : time_.time;
    if (now + kTimeEpsilon < invokes_[i].at) continue;
    Component* owner = invokes_[i].owner;
    if (owner && (owner->destroyed_ || owner->gameObject().destroyed())) {
      invokes_[i].cancelled = true;
      continue;
    }
    // Held in a local because the call may grow invokes_ and move the stored function while it
    // runs.
    std::function<void()> fn;
    if (invokes_[i].repeat > 0) {
      fn = invokes_[i].fn;
      // Counted from the due time and not from now, so late frames do not shift the rhythm: due at
      // 2.0 with repeat 1 and run at 2.03, it is next due at 3.0. A call runs at most once per
      // frame, even when several periods have passed.
      invokes_[i].at += invokes_[i].repeat;
    } else {
      fn = std::move(invokes_[i].fn);
      // Flagged before the call, so hasInvoke no longer reports a one-time call while it runs.
      invokes_[i].cancelled = true;
    }
    fn();  // may add or cancel calls: the vector may move, so index again afterwards
  }
  std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });
}

// ---- host events -----------------------------------------------------------------------------

namespace {
template <class F>
void forEachActive(const std::vector<std::unique_ptr<GameObject>>& objects, F&& f) {
  // Gathered first so that handlers may create objects without disturbing the walk; destroyed() is
  // asked again because one handler may destroy a later target.
  std::vector<Component*> targets;
  for (auto& o : objects)
    if (o->activeInHierarchy() && !o->destroyed())
      for (auto& c : o->components())
        if (!c->destroyed()) targets.push_back(c.get());
  for (Component* c : targets)
    if (!c->destroyed()) f(*c);
}
}  // namespace

void World::applicationPause(bool paused) {
  forEachActive(objects_, [paused](Component& c) { c.onApplicationPause(paused); });
}
void World::applicationFocus(bool focused) {
  forEachActive(objects_, [focused](Component& c) { c.onApplicationFocus(focused); });
}
void World::applicationQuit() {
  // Set first, so the flag already holds while the quit handlers run.
  quitting_ = true;
  forEachActive(objects_, [](Component& c) { c.onApplicationQuit(); });
}

}  // namespace engine
