#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterTrigger.h"

namespace engine {

namespace {
constexpr int kMaxGridCellsPerQuery = 64;  // larger queries walk the boxes instead

constexpr long kMaxGridCells = 1 << 20;  // a grid this large would cost more than it saves

// floor(v) as an int, for values well inside the int range: what static_cast<int>(std::floor(v))
// gives, without the call std::floor is on processors without SSE4.1.
inline int floorInt(float v) {
  const int i = static_cast<int>(v);
  return static_cast<float>(i) > v ? i - 1 : i;
}

// A disabled or inactive volume fails this test, so its members go unseen and triggerPass() drops
// them without a hook.
bool live(const CharacterTrigger* v) {
  return v && v->isActiveAndEnabled();
}
}  // namespace

PhysicsWorld& PhysicsWorld::install(World& world) {
  if (PhysicsWorld* p = world.service<PhysicsWorld>()) return *p;
  PhysicsWorld& p = world.addSystem<PhysicsWorld>(world);
  // Registering the service is what makes a later install() return this instance instead of adding
  // a second system.
  world.setService<PhysicsWorld>(&p);
  return p;
}

std::size_t PhysicsWorld::bodyCount() const {
  // A body removed while the bodies are being stepped leaves a null entry until the loop ends, so
  // only non-null pointers count.
  return static_cast<std::size_t>(
      std::count_if(bodies_.begin(), bodies_.end(), [](const CharacterBody* b) { return b; }));
}

// ---- boxes -----------------------------------------------------------------------------------

void PhysicsWorld::addBox(BoxCollider& box) {
  if (box.physics_) return;
  std::uint32_t i;
  if (!freeSlots_.empty()) {
    i = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    i = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[i];
  s = Slot{};
  s.owner = &box;
  s.transform = &box.transform();
  s.trigger = box.isTrigger;
  s.dynamic = box.isTrigger || box.movable;
  s.climbable = box.climbable && !box.isTrigger;
  box.physics_ = this;
  box.slot_ = static_cast<int>(i);
  readPose(s);  // usable at once; read again at the next step, after the caller has placed it
  pendingSlots_.push_back(i);
  if (s.trigger) {
    triggerSlots_.push_back(i);
    triggersDirty_ = true;
  } else {
    ++solidCount_;
    if (s.dynamic)
      dynamicSolids_.push_back(i);
    else
      gridDirty_ = true;
  }
}

void PhysicsWorld::removeBox(BoxCollider& box) {
  if (box.physics_ != this || box.slot_ < 0) return;
  auto i = static_cast<std::uint32_t>(box.slot_);
  Slot& s = slots_[i];
  if (s.trigger) {
    std::erase(triggerSlots_, i);
    triggersDirty_ = true;
  } else {
    --solidCount_;
    if (s.dynamic)
      std::erase(dynamicSolids_, i);
    else
      gridDirty_ = true;
  }
  // Clearing the owner frees the slot at once: the grid and pendingSlots_ may still list index i,
  // and gatherSolids() and sync() skip slots without an owner.
  s = Slot{};
  freeSlots_.push_back(i);
  box.physics_ = nullptr;
  box.slot_ = -1;
}

void PhysicsWorld::readPose(Slot& s) {
  const BoxCollider& b = *s.owner;
  glm::mat4 m = s.transform->localToWorldMatrix();
  glm::vec3 ax(m[0]), ay(m[1]), az(m[2]);
  glm::vec3 center(m * glm::vec4(b.center, 1.0f));
  glm::vec3 half =
      0.5f * glm::abs(b.size) * glm::vec3(glm::length(ax), glm::length(ay), glm::length(az));
  float c = 1, sn = 0;
  float fl = std::sqrt(az.x * az.x + az.z * az.z);
  if (fl > 1e-6f) {
    c = az.z / fl;
    sn = az.x / fl;
  } else if (float rl = std::sqrt(ax.x * ax.x + ax.z * ax.z); rl > 1e-6f) {
    c = ax.x / rl;
    sn = -ax.z / rl;
  }
  s.shape = BoxShape(center, half, c, sn);
  s.poseVersion = s.transform->version();
  s.center = b.center;
  s.size = b.size;
}

void PhysicsWorld::refreshPose(Slot& s) {
  const BoxCollider& b = *s.owner;
  if (s.poseVersion == s.transform->version() && s.center == b.center && s.size == b.size) return;
  readPose(s);
  if (s.trigger && !triggersDirty_) refileTrigger(static_cast<std::uint32_t>(&s - slots_.data()));
}

// The order matters: pending boxes can change kind and raise the dirty flags, moved boxes need
// fresh bounds, and triggers are filed in the cells of the rebuilt grid.
void PhysicsWorld::sync() {
  // Boxes enabled since the last step: their fields may have been set after addComponent, so
  // read them again (re-filing a box whose kind changed). A reused slot is read twice: harmless.
  while (!pendingSlots_.empty()) {
    std::vector<std::uint32_t> pending;
    // Swapped out first because addBox() below pushes into pendingSlots_, which must not grow
    // under the loop. The outer loop then picks up the refiled boxes, whose kind now matches.
    pending.swap(pendingSlots_);
    for (std::uint32_t i : pending) {
      Slot& s = slots_[i];
      if (!s.owner) continue;
      BoxCollider& b = *s.owner;
      if (s.trigger != b.isTrigger || s.dynamic != (b.isTrigger || b.movable)) {
        removeBox(b);
        addBox(b);  // queues it again, now filed right
        continue;
      }
      s.climbable = b.climbable && !b.isTrigger;
      readPose(s);
      if (!s.dynamic) gridDirty_ = true;
      if (s.trigger) triggersDirty_ = true;
    }
  }
  for (std::uint32_t i : dynamicSolids_) refreshPose(slots_[i]);
  for (std::uint32_t i : triggerSlots_) refreshPose(slots_[i]);
  if (gridDirty_) {
    rebuildGrid();
    triggersDirty_ = true;
  }
  if (triggersDirty_) fileTriggers();
}

int PhysicsWorld::cellIndex(float v) const {
  return floorInt(v / gridCell_);
}

void PhysicsWorld::cellsOf(const BoxShape& b, int& x0, int& x1, int& z0, int& z1) const {
  x0 = cellIndex(b.boundsMin().x);
  x1 = cellIndex(b.boundsMax().x);
  z0 = cellIndex(b.boundsMin().z);
  z1 = cellIndex(b.boundsMax().z);
}

void PhysicsWorld::fileTriggers() {
  triggersDirty_ = false;
  for (auto& cell : triggerGrid_) cell.clear();
  triggerGrid_.resize(grid_.size());
  looseTriggers_.clear();
  for (std::uint32_t rank = 0; rank < triggerSlots_.size(); ++rank) {
    Slot& s = slots_[triggerSlots_[rank]];
    s.triggerRank = rank;
    s.loose = false;
    // An empty range (0 to -1) with loose = false means filed nowhere, so refileTrigger() has
    // nothing to take out and cannot stop at its same-cells test.
    s.cellX0 = s.cellZ0 = 0;
    s.cellX1 = s.cellZ1 = -1;
    refileTrigger(triggerSlots_[rank]);
  }
}

void PhysicsWorld::refileTrigger(std::uint32_t i) {
  Slot& s = slots_[i];
  int x0, x1, z0, z1;
  cellsOf(s.shape, x0, x1, z0, z1);
  // A box reaching even one cell past the grid goes to the loose list whole, as the grid has no
  // cell for that part.
  const bool loose = gridNx_ == 0 || x0 < gridX0_ || z0 < gridZ0_ || x1 >= gridX0_ + gridNx_ ||
                     z1 >= gridZ0_ + gridNz_;
  if (loose == s.loose &&
      (loose || (x0 == s.cellX0 && x1 == s.cellX1 && z0 == s.cellZ0 && z1 == s.cellZ1)))
    return;  // still in the same cells
  auto cell = [&](int x, int z) -> std::vector<std::uint32_t>& {
    return triggerGrid_[static_cast<std::size_t>(x - gridX0_) * gridNz_ + (z - gridZ0_)];
  };
  // Taken out of its old place before the range is overwritten: that range is the only record of
  // which cells list the box.
  if (s.loose) std::erase(looseTriggers_, i);
  for (int x = s.cellX0; x <= s.cellX1; ++x)
    for (int z = s.cellZ0; z <= s.cellZ1; ++z) std::erase(cell(x, z), i);
  s.loose = loose;
  if (loose) {
    s.cellX0 = s.cellZ0 = 0;
    s.cellX1 = s.cellZ1 = -1;
    looseTriggers_.push_back(i);
    return;
  }
  s.cellX0 = x0;
  s.cellX1 = x1;
  s.cellZ0 = z0;
  s.cellZ1 = z1;
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) cell(x, z).push_back(i);
}

void PhysicsWorld::gatherTriggers(const glm::vec3& lo, const glm::vec3& hi,
                                  std::vector<std::uint32_t>& out) {
  out.clear();
  if (++stamp_ == 0) {
    for (auto& s : slots_) s.stamp = 0;
    stamp_ = 1;
  }
  auto consider = [&](std::uint32_t i) {
    Slot& s = slots_[i];
    if (s.stamp == stamp_) return;
    s.stamp = stamp_;
    if (s.shape.boundsOverlap(lo, hi)) out.push_back(i);
  };
  const int x0 = std::max(cellIndex(lo.x), gridX0_);
  const int x1 = std::min(cellIndex(hi.x), gridX0_ + gridNx_ - 1);
  const int z0 = std::max(cellIndex(lo.z), gridZ0_);
  const int z1 = std::min(cellIndex(hi.z), gridZ0_ + gridNz_ - 1);
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z)
      for (std::uint32_t i :
           triggerGrid_[static_cast<std::size_t>(x - gridX0_) * gridNz_ + (z - gridZ0_)])
        consider(i);
  for (std::uint32_t i : looseTriggers_) consider(i);
  if (out.size() > 1)
    std::sort(out.begin(), out.end(), [&](std::uint32_t a, std::uint32_t b) {
      return slots_[a].triggerRank < slots_[b].triggerRank;
    });
}

void PhysicsWorld::rebuildGrid() {
  gridDirty_ = false;
  ++gridEpoch_;
  gridCell_ = cellSize > 0 ? cellSize : 16;
  for (auto& cell : grid_) cell.clear();
  int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
  bool any = false;
  for (const Slot& s : slots_) {
    if (!s.owner || s.trigger || s.dynamic) continue;
    const int bx0 = cellIndex(s.shape.boundsMin().x), bx1 = cellIndex(s.shape.boundsMax().x);
    const int bz0 = cellIndex(s.shape.boundsMin().z), bz1 = cellIndex(s.shape.boundsMax().z);
    x0 = any ? std::min(x0, bx0) : bx0;
    x1 = any ? std::max(x1, bx1) : bx1;
    z0 = any ? std::min(z0, bz0) : bz0;
    z1 = any ? std::max(z1, bz1) : bz1;
    any = true;
  }
  const long cells = any ? static_cast<long>(x1 - x0 + 1) * (z1 - z0 + 1) : 0;
  if (cells > kMaxGridCells) {  // boxes spread too far apart: every query walks the boxes
    gridNx_ = gridNz_ = 0;
    grid_.clear();
    return;
  }
  gridX0_ = x0;
  gridZ0_ = z0;
  gridNx_ = any ? x1 - x0 + 1 : 0;
  gridNz_ = any ? z1 - z0 + 1 : 0;
  grid_.resize(static_cast<std::size_t>(cells));
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.owner || s.trigger || s.dynamic) continue;
    const int bx0 = cellIndex(s.shape.boundsMin().x), bx1 = cellIndex(s.shape.boundsMax().x);
    const int bz0 = cellIndex(s.shape.boundsMin().z), bz1 = cellIndex(s.shape.boundsMax().z);
    s.solidX0 = bx0;
    s.solidZ0 = bz0;
    for (int x = bx0; x <= bx1; ++x)
      for (int z = bz0; z <= bz1; ++z)
        grid_[static_cast<std::size_t>(x - gridX0_) * gridNz_ + (z - gridZ0_)].push_back(i);
  }
}

bool PhysicsWorld::fillCache(const glm::vec3& lo, const glm::vec3& hi, SolidCache& cache) {
  cache.physics = nullptr;
  if (gridNx_ == 0 || gridDirty_) return false;
  // Room to move: a body moves a small part of the margin a step.
  constexpr float kMargin = 1.5f;
  const glm::vec3 clo = lo - glm::vec3(kMargin), chi = hi + glm::vec3(kMargin);
  const int x0 = cellIndex(clo.x);
  const int x1 = cellIndex(chi.x);
  const int z0 = cellIndex(clo.z);
  const int z1 = cellIndex(chi.z);
  // Within the cell limit, so that every query it holds is a walk of the grid too.
  if (static_cast<long>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxGridCellsPerQuery) return false;
  walkGrid(clo, chi, fill_);  // static solids only
  std::sort(fill_.begin(), fill_.end());
  cache.boxes.clear();
  for (std::uint32_t i : fill_) {
    const BoxShape& b = slots_[i].shape;
    cache.boxes.push_back({b.boundsMin(), b.boundsMax(), i});
  }
  cache.physics = this;
  cache.grid = gridEpoch_;
  cache.lo = clo;
  cache.hi = chi;
  return true;
}

void PhysicsWorld::gatherSolids(const glm::vec3& lo, const glm::vec3& hi,
                                std::vector<std::uint32_t>& out, SolidCache* cache) {
  const bool holds = cache && cache->physics == this && cache->grid == gridEpoch_ && !gridDirty_ &&
                     cache->lo.x <= lo.x && cache->lo.y <= lo.y && cache->lo.z <= lo.z &&
                     hi.x <= cache->hi.x && hi.y <= cache->hi.y && hi.z <= cache->hi.z;
  if (!holds && (!cache || !fillCache(lo, hi, *cache))) {
    walkGrid(lo, hi, out);
  } else {
    // What the walk over [lo, hi] answers: the boxes overlapping it, ordered by the first of
    // their cells it reaches (x, then z), then by slot.
    out.clear();
    for (const SolidCache::Box& b : cache->boxes)
      if (lo.x <= b.max.x && hi.x >= b.min.x && lo.z <= b.max.z && hi.z >= b.min.z &&
          lo.y <= b.max.y && hi.y >= b.min.y)  // as BoxShape::boundsOverlap
        out.push_back(b.slot);
    if (out.size() > 1) {
      const int x0 = std::max(cellIndex(lo.x), gridX0_);
      const int z0 = std::max(cellIndex(lo.z), gridZ0_);
      auto key = [&](std::uint32_t i) {
        const Slot& s = slots_[i];
        return std::pair(std::max(s.solidX0, x0), std::max(s.solidZ0, z0));
      };
      for (std::size_t a = 1; a < out.size(); ++a) {  // few boxes: insertion sort, stable
        const std::uint32_t v = out[a];
        const auto k = key(v);
        std::size_t b = a;
        for (; b > 0 && k < key(out[b - 1]); --b) out[b] = out[b - 1];
        out[b] = v;
      }
    }
  }
  // Movable solids after the static ones (never in the grid, each listed once).
  for (std::uint32_t i : dynamicSolids_) {
    const Slot& s = slots_[i];
    if (s.owner && !s.trigger && s.shape.boundsOverlap(lo, hi)) out.push_back(i);
  }
}

void PhysicsWorld::walkGrid(const glm::vec3& lo, const glm::vec3& hi,
                            std::vector<std::uint32_t>& out) {
  out.clear();
  if (++stamp_ == 0) {  // wrapped: old stamps could collide
    for (auto& s : slots_) s.stamp = 0;
    stamp_ = 1;
  }
  int x0 = cellIndex(lo.x);
  int x1 = cellIndex(hi.x);
  int z0 = cellIndex(lo.z);
  int z1 = cellIndex(hi.z);
  auto consider = [&](std::uint32_t i) {
    Slot& s = slots_[i];
    if (s.stamp == stamp_ || !s.owner || s.trigger) return;
    s.stamp = stamp_;
    if (s.shape.boundsOverlap(lo, hi)) out.push_back(i);
  };
  const bool gridded = gridNx_ > 0 || solidCount_ == dynamicSolids_.size();
  if (!gridded || static_cast<long>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxGridCellsPerQuery) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].dynamic) consider(i);
  } else {
    x0 = std::max(x0, gridX0_);
    x1 = std::min(x1, gridX0_ + gridNx_ - 1);
    z0 = std::max(z0, gridZ0_);
    z1 = std::min(z1, gridZ0_ + gridNz_ - 1);
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z)
        for (std::uint32_t i :
             grid_[static_cast<std::size_t>(x - gridX0_) * gridNz_ + (z - gridZ0_)])
          consider(i);
  }
}

bool PhysicsWorld::groundBelow(const glm::vec3& point, float maxDistance, float& height) {
  sync();
  return findGround(point, 0, maxDistance, height) != nullptr;
}

BoxCollider* PhysicsWorld::findGround(const glm::vec3& feet, float radius, float maxDistance,
                                      float& height) {
  // Slightly wider than the footprint, so the bounds test drops nothing that the exact tests below
  // would accept.
  const float m = radius + 0.01f;
  gatherSolids(feet - glm::vec3(m, maxDistance, m), feet + glm::vec3(m, 0.0f, m), scratch_);
  BoxCollider* best = nullptr;
  for (std::uint32_t i : scratch_) {
    const BoxShape& b = slots_[i].shape;
    // Both ends count: with feet.y = 2 and maxDistance = 1, tops from 1 to 2 pass and 2.1 does
    // not.
    if (b.top() > feet.y || b.top() < feet.y - maxDistance) continue;
    float d = b.footprintDistance(feet);
    // A box that merely touches the rim does not carry: radius 0.5 needs a distance below 0.4999.
    // A point needs a distance of 0.
    if (radius > 0 ? d >= radius - 1e-4f : d > 0) continue;
    // `height` is compared only once `best` is set, so its incoming value does not matter; it
    // stays untouched when nothing is found. Between equal tops the first one stays.
    if (!best || b.top() > height) {
      height = b.top();
      best = slots_[i].owner;
    }
  }
  return best;
}

// ---- bodies ----------------------------------------------------------------------------------

void PhysicsWorld::addBody(CharacterBody& body) {
  if (body.physics_) return;
  body.physics_ = this;
  bodies_.push_back(&body);
}

void PhysicsWorld::removeBody(CharacterBody& body) {
  if (body.physics_ != this) return;
  body.physics_ = nullptr;
  auto it = std::find(bodies_.begin(), bodies_.end(), &body);
  if (it != bodies_.end()) {
    // fixedStep() walks bodies_ by index; erasing here would move the next body into this place
    // and skip its step.
    if (steppingBodies_)
      *it = nullptr;
    else
      bodies_.erase(it);
  }
  // The volumes it was inside see it leave now, while it is still there to be seen.
  std::vector<CharacterTrigger*> left;
  for (auto& m : members_)
    if (m.body == &body) left.push_back(m.volume);
  // Memberships go before the hooks run, so contains() is already false inside onCharacterExit and
  // a hook that changes members_ disturbs no loop over it.
  std::erase_if(members_, [&](const Membership& m) { return m.body == &body; });
  if (world_.tearingDown()) return;
  for (CharacterTrigger* v : left)
    if (live(v)) v->onCharacterExit(body);
}

void PhysicsWorld::fixedStep(World& /*world*/, double dt) {
  sync();
  steppingBodies_ = true;
  // Size and entry are read anew each round: a body added during another's step is itself stepped
  // in this pass, and adding may move the array.
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    if (CharacterBody* b = bodies_[i]) b->physicsStep(*this, static_cast<float>(dt));
  steppingBodies_ = false;
  // Nulls must be gone before triggerPass(), which dereferences the bodies unchecked.
  std::erase(bodies_, nullptr);
  triggerPass();
}

// ---- trigger volumes -------------------------------------------------------------------------

void PhysicsWorld::forgetTrigger(CharacterTrigger& volume) {
  std::erase_if(members_, [&](const Membership& m) { return m.volume == &volume; });
  // Blanked rather than erased, because triggerPass() may be walking events_ by index; it skips
  // entries without a volume.
  for (auto& e : events_)
    if (e.volume == &volume) e.volume = nullptr;
  for (std::uint32_t i : triggerSlots_)
    if (slots_[i].volume == &volume) {
      slots_[i].volume = nullptr;
      slots_[i].volumeLooked = false;  // a volume further up may take the box
    }
  volume.physics_ = nullptr;
}

bool PhysicsWorld::isInside(const CharacterTrigger& volume, const CharacterBody& body) const {
  for (auto& m : members_)
    if (m.volume == &volume && m.body == &body) return true;
  return false;
}

// Marks the memberships that still hold, queues new overlaps as enters, and completes the event
// list before the first hook runs, so hooks do not change what this pass detects.
void PhysicsWorld::triggerPass() {
  if (triggersDirty_) fileTriggers();  // boxes that came or went while the bodies moved
  const std::uint64_t structure = world_.structureVersion();
  for (std::uint32_t i : triggerSlots_) {
    Slot& s = slots_[i];
    if (s.volume || (s.volumeLooked && s.volumeLookup == structure)) continue;
    s.volume = s.owner->gameObject().getComponentInParent<CharacterTrigger>();
    s.volumeLooked = true;
    s.volumeLookup = structure;
    // This link lets contains() and the volume's destructor reach the world; a volume that owns no
    // box does not get it here.
    if (s.volume) s.volume->physics_ = this;
  }
  for (auto& m : members_) m.seen = false;

  events_.clear();
  for (CharacterBody* b : bodies_) {
    const glm::vec3 feet = b->feet_;
    const glm::vec3 lo = feet - glm::vec3(b->radius, 0, b->radius);
    const glm::vec3 hi = feet + glm::vec3(b->radius, b->height, b->radius);
    gatherTriggers(lo, hi, nearTriggers_);
    for (std::uint32_t i : nearTriggers_) {
      const Slot& s = slots_[i];
      if (!s.volume) continue;
      if (!s.shape.overlapsCylinder(feet, b->radius, b->height) || !live(s.volume)) continue;
      bool member = false;
      for (auto& m : members_)
        if (m.volume == s.volume && m.body == b) {
          m.seen = true;
          member = true;
          break;
        }
      // Members were marked seen before this test, so a body with its collider off stays inside
      // but cannot enter.
      if (member || !b->colliderEnabled_) continue;
      // Several boxes of one volume may overlap the same body, which still enters once.
      bool queued = std::any_of(events_.begin(), events_.end(), [&](const Event& e) {
        return e.volume == s.volume && e.body == b;
      });
      if (!queued) events_.push_back({2, s.volume, b});
    }
  }
  // Exits first, then stays, then enters (events_ holds the enters so far).
  ordered_.clear();
  for (auto& m : members_)
    if (!m.seen && live(m.volume)) ordered_.push_back({0, m.volume, m.body});
  for (auto& m : members_)
    if (m.seen) ordered_.push_back({1, m.volume, m.body});
  // Leavers are dropped before the hooks run, so contains() is false during their exit. Members of
  // a disabled volume go here too, without an event.
  std::erase_if(members_, [](const Membership& m) { return !m.seen; });
  ordered_.insert(ordered_.end(), events_.begin(), events_.end());
  // The list being walked must be events_, since that is the one forgetTrigger() edits.
  std::swap(events_, ordered_);

  for (std::size_t i = 0; i < events_.size(); ++i) {
    Event e = events_[i];  // handlers may reach forgetTrigger, which edits events_
    if (!e.volume) continue;
    switch (e.kind) {
      case 0:
        if (live(e.volume)) e.volume->onCharacterExit(*e.body);
        break;
      // Stays and enters are checked again when their turn comes, as an earlier hook may have
      // disabled the volume or removed the body.
      case 1:
        if (live(e.volume) && isInside(*e.volume, *e.body)) e.volume->onCharacterStay(*e.body);
        break;
      default:
        if (live(e.volume) && e.body->physics_ == this && e.body->colliderEnabled_ &&
            !isInside(*e.volume, *e.body)) {
          // Recorded before the hook, so contains() is true inside it, and a body switched off by
          // the hook gets its exit through removeBody().
          members_.push_back({e.volume, e.body, true});
          e.volume->onCharacterEnter(*e.body);
        }
        break;
    }
  }
  events_.clear();
}

}  // namespace engine
