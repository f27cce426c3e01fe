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

std::uint64_t cellKey(int ix, int iz) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) |
         static_cast<std::uint32_t>(iz);
}

bool live(const CharacterTrigger* v) {
  return v && v->isActiveAndEnabled();
}
}  // namespace

PhysicsWorld& PhysicsWorld::install(World& world) {
  if (PhysicsWorld* p = world.service<PhysicsWorld>()) return *p;
  PhysicsWorld& p = world.addSystem<PhysicsWorld>(world);
  world.setService<PhysicsWorld>(&p);
  return p;
}

std::size_t PhysicsWorld::bodyCount() const {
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
  s.trigger = box.isTrigger;
  s.dynamic = box.isTrigger || box.movable;
  s.climbable = box.climbable && !box.isTrigger;
  box.physics_ = this;
  box.slot_ = static_cast<int>(i);
  readPose(s);  // usable at once; read again at the next step, after the caller has placed it
  pendingSlots_.push_back(i);
  if (s.trigger) {
    triggerSlots_.push_back(i);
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
  } else {
    --solidCount_;
    if (s.dynamic)
      std::erase(dynamicSolids_, i);
    else
      gridDirty_ = true;
  }
  s = Slot{};
  freeSlots_.push_back(i);
  box.physics_ = nullptr;
  box.slot_ = -1;
}

void PhysicsWorld::readPose(Slot& s) {
  const BoxCollider& b = *s.owner;
  glm::mat4 m = b.transform().localToWorldMatrix();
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
}

void PhysicsWorld::sync() {
  // Boxes enabled since the last step: their fields may have been set after addComponent, so
  // read them again (re-filing a box whose kind changed). A reused slot is read twice: harmless.
  while (!pendingSlots_.empty()) {
    std::vector<std::uint32_t> pending;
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
    }
  }
  for (std::uint32_t i : dynamicSolids_) readPose(slots_[i]);
  for (std::uint32_t i : triggerSlots_) readPose(slots_[i]);
  if (gridDirty_) rebuildGrid();
}

void PhysicsWorld::rebuildGrid() {
  gridDirty_ = false;
  gridCell_ = cellSize > 0 ? cellSize : 16;
  for (auto& [key, cell] : grid_) cell.clear();
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (!s.owner || s.trigger || s.dynamic) continue;
    int x0 = static_cast<int>(std::floor(s.shape.boundsMin().x / gridCell_));
    int x1 = static_cast<int>(std::floor(s.shape.boundsMax().x / gridCell_));
    int z0 = static_cast<int>(std::floor(s.shape.boundsMin().z / gridCell_));
    int z1 = static_cast<int>(std::floor(s.shape.boundsMax().z / gridCell_));
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) grid_[cellKey(x, z)].push_back(i);
  }
  std::erase_if(grid_, [](const auto& kv) { return kv.second.empty(); });
}

void PhysicsWorld::gatherSolids(const glm::vec3& lo, const glm::vec3& hi,
                                std::vector<std::uint32_t>& out) {
  out.clear();
  if (++stamp_ == 0) {  // wrapped: old stamps could collide
    for (auto& s : slots_) s.stamp = 0;
    stamp_ = 1;
  }
  int x0 = static_cast<int>(std::floor(lo.x / gridCell_));
  int x1 = static_cast<int>(std::floor(hi.x / gridCell_));
  int z0 = static_cast<int>(std::floor(lo.z / gridCell_));
  int z1 = static_cast<int>(std::floor(hi.z / gridCell_));
  auto consider = [&](std::uint32_t i) {
    Slot& s = slots_[i];
    if (s.stamp == stamp_ || !s.owner || s.trigger) return;
    s.stamp = stamp_;
    if (s.shape.boundsOverlap(lo, hi)) out.push_back(i);
  };
  if (static_cast<long>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxGridCellsPerQuery) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].dynamic) consider(i);
  } else {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) {
        auto it = grid_.find(cellKey(x, z));
        if (it == grid_.end()) continue;
        for (std::uint32_t i : it->second) consider(i);
      }
  }
  for (std::uint32_t i : dynamicSolids_) consider(i);
}

bool PhysicsWorld::groundBelow(const glm::vec3& point, float maxDistance, float& height) {
  sync();
  return findGround(point, 0, maxDistance, height) != nullptr;
}

BoxCollider* PhysicsWorld::findGround(const glm::vec3& feet, float radius, float maxDistance,
                                      float& height) {
  const float m = radius + 0.01f;
  gatherSolids(feet - glm::vec3(m, maxDistance, m), feet + glm::vec3(m, 0.0f, m), scratch_);
  BoxCollider* best = nullptr;
  for (std::uint32_t i : scratch_) {
    const BoxShape& b = slots_[i].shape;
    if (b.top() > feet.y || b.top() < feet.y - maxDistance) continue;
    float d = b.footprintDistance(feet);
    if (radius > 0 ? d >= radius - 1e-4f : d > 0) continue;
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
    if (steppingBodies_)
      *it = nullptr;
    else
      bodies_.erase(it);
  }
  // The volumes it was inside see it leave now, while it is still there to be seen.
  std::vector<CharacterTrigger*> left;
  for (auto& m : members_)
    if (m.body == &body) left.push_back(m.volume);
  std::erase_if(members_, [&](const Membership& m) { return m.body == &body; });
  if (world_.tearingDown()) return;
  for (CharacterTrigger* v : left)
    if (live(v)) v->onCharacterExit(body);
}

void PhysicsWorld::fixedStep(World& /*world*/, double dt) {
  sync();
  steppingBodies_ = true;
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    if (CharacterBody* b = bodies_[i]) b->physicsStep(*this, static_cast<float>(dt));
  steppingBodies_ = false;
  std::erase(bodies_, nullptr);
  triggerPass();
}

// ---- trigger volumes -------------------------------------------------------------------------

void PhysicsWorld::forgetTrigger(CharacterTrigger& volume) {
  std::erase_if(members_, [&](const Membership& m) { return m.volume == &volume; });
  for (auto& e : events_)
    if (e.volume == &volume) e.volume = nullptr;
  for (std::uint32_t i : triggerSlots_)
    if (slots_[i].volume == &volume) slots_[i].volume = nullptr;
  volume.physics_ = nullptr;
}

bool PhysicsWorld::isInside(const CharacterTrigger& volume, const CharacterBody& body) const {
  for (auto& m : members_)
    if (m.volume == &volume && m.body == &body) return true;
  return false;
}

void PhysicsWorld::triggerPass() {
  for (std::uint32_t i : triggerSlots_) {
    Slot& s = slots_[i];
    if (s.volume) continue;
    s.volume = s.owner->gameObject().getComponentInParent<CharacterTrigger>();
    if (s.volume) s.volume->physics_ = this;
  }
  for (auto& m : members_) m.seen = false;

  events_.clear();
  for (CharacterBody* b : bodies_) {
    const glm::vec3 feet = b->feet_;
    const glm::vec3 lo = feet - glm::vec3(b->radius, 0, b->radius);
    const glm::vec3 hi = feet + glm::vec3(b->radius, b->height, b->radius);
    for (std::uint32_t i : triggerSlots_) {
      const Slot& s = slots_[i];
      if (!s.volume || !s.shape.boundsOverlap(lo, hi)) continue;
      if (!s.shape.overlapsCylinder(feet, b->radius, b->height) || !live(s.volume)) continue;
      bool member = false;
      for (auto& m : members_)
        if (m.volume == s.volume && m.body == b) {
          m.seen = true;
          member = true;
          break;
        }
      if (member || !b->colliderEnabled_) continue;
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
  std::erase_if(members_, [](const Membership& m) { return !m.seen; });
  ordered_.insert(ordered_.end(), events_.begin(), events_.end());
  std::swap(events_, ordered_);

  for (std::size_t i = 0; i < events_.size(); ++i) {
    Event e = events_[i];  // handlers may reach forgetTrigger, which edits events_
    if (!e.volume) continue;
    switch (e.kind) {
      case 0:
        if (live(e.volume)) e.volume->onCharacterExit(*e.body);
        break;
      case 1:
        if (live(e.volume) && isInside(*e.volume, *e.body)) e.volume->onCharacterStay(*e.body);
        break;
      default:
        if (live(e.volume) && e.body->physics_ == this && e.body->colliderEnabled_ &&
            !isInside(*e.volume, *e.body)) {
          members_.push_back({e.volume, e.body, true});
          e.volume->onCharacterEnter(*e.body);
        }
        break;
    }
  }
  events_.clear();
}

}  // namespace engine
