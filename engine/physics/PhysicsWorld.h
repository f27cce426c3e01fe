#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/BoxShape.h"

namespace engine {

class BoxCollider;
class CharacterBody;
class CharacterTrigger;
class Transform;
class World;

// The character physics of a world: solid and trigger BoxColliders, CharacterBodies (and
// their Ragdolls) and CharacterTrigger volumes, stepped once per fixed step. Components find
// it as a World service; install() adds it on first use, so scenes need no set-up.
//
// A step: boxes enabled since the last step get their pose read (trigger and movable boxes
// every step); then every body in enabling order moves (see CharacterBody); then each body
// is checked against the trigger volumes and the enter/stay/exit hooks run (exits, stays,
// enters). Solid static boxes sit in a uniform grid over x/z, rebuilt after boxes come or go.
class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(World& world) : world_(world) {}
  // The physics of `world`: added as a system and a service the first time.
  static PhysicsWorld& install(World& world);

  // What a body's last solid query found within a margin around it, to answer its next ones
  // from while they stay inside that box and the grid stands (see gatherSolids).
  struct SolidCache {
    const PhysicsWorld* physics = nullptr;
    std::uint64_t grid = 0;  // gridEpoch_ it was gathered at
    glm::vec3 lo{0.0f}, hi{-1.0f};
    struct Box {
      glm::vec3 min, max;  // the box's bounds
      std::uint32_t slot;
    };
    std::vector<Box> boxes;  // static solids overlapping [lo, hi], in slot order
  };

  float gravity = 30;   // downward acceleration, units/s^2. [Limit: >= 0]
  float cellSize = 16;  // grid cell edge, units; takes effect at the next rebuild. [Limit: > 0]

  int order() const override { return -100; }  // before other fixed-step systems
  void fixedStep(World& world, double dt) override;

  std::size_t bodyCount() const;
  std::size_t solidBoxCount() const { return solidCount_; }
  std::size_t triggerBoxCount() const { return triggerSlots_.size(); }
  // Highest top of a solid box under the vertical line through `point`, no lower than
  // point.y - maxDistance and no higher than point.y; false when there is none.
  bool groundBelow(const glm::vec3& point, float maxDistance, float& height);

 private:
  friend class BoxCollider;
  friend class CharacterBody;
  friend class CharacterTrigger;
  friend class Ragdoll;

  struct Slot {
    BoxShape shape;
    BoxCollider* owner = nullptr;          // null: free slot
    const Transform* transform = nullptr;  // the owner's
    CharacterTrigger* volume = nullptr;    // trigger boxes: the volume they belong to
    std::uint32_t stamp = 0;
    // What the shape was read from: the transform's version and the box's own fields.
    std::uint32_t poseVersion = 0;
    glm::vec3 center{0.0f}, size{0.0f};
    // Trigger boxes: `volume` was looked up at this World::structureVersion (a box with no
    // volume above it is not searched again until components or parents change).
    std::uint64_t volumeLookup = 0;
    bool volumeLooked = false;
    std::uint32_t triggerRank = 0;  // index in triggerSlots_ as of the last filing
    int cellX0 = 0, cellX1 = -1, cellZ0 = 0, cellZ1 = -1;  // trigger boxes: cells filed in
    int solidX0 = 0, solidZ0 = 0;  // static solids: first grid cell, as of the last rebuild
    bool loose = false;            // filed in looseTriggers_
    bool trigger = false;
    bool dynamic = false;  // pose re-read every step
    bool climbable = false;
  };
  struct Membership {
    CharacterTrigger* volume;
    CharacterBody* body;
    bool seen;
  };

  void addBox(BoxCollider& box);
  void removeBox(BoxCollider& box);
  const BoxShape& shapeOf(int slot) const { return slots_[slot].shape; }
  void addBody(CharacterBody& body);
  void removeBody(CharacterBody& body);
  void forgetTrigger(CharacterTrigger& volume);
  bool isInside(const CharacterTrigger& volume, const CharacterBody& body) const;

  void sync();
  void readPose(Slot& s);
  // Reads the pose again only when the transform or the box's fields changed since.
  void refreshPose(Slot& s);
  void rebuildGrid();
  // Solid boxes whose bounds overlap [lo, hi], into `out` (slot indices). With a cache, the
  // static ones come from it while it holds the query, or it is gathered again with a margin;
  // either way `out` is what the grid's own walk answers, in its order.
  void gatherSolids(const glm::vec3& lo, const glm::vec3& hi, std::vector<std::uint32_t>& out,
                    SolidCache* cache = nullptr);
  // Gathers `cache` around [lo, hi]; false (cache left empty) where the grid cannot answer.
  bool fillCache(const glm::vec3& lo, const glm::vec3& hi, SolidCache& cache);
  // The static solids overlapping [lo, hi] as the grid walks them (each cell in slot order).
  void walkGrid(const glm::vec3& lo, const glm::vec3& hi, std::vector<std::uint32_t>& out);
  const Slot& slot(std::uint32_t i) const { return slots_[i]; }
  void triggerPass();
  // Files the trigger boxes in cells of the solids' grid (those reaching outside it, or
  // everywhere when there is no grid, in looseTriggers_).
  void fileTriggers();
  // Moves one trigger box to the cells its new bounds cover (after fileTriggers).
  void refileTrigger(std::uint32_t i);
  void cellsOf(const BoxShape& b, int& x0, int& x1, int& z0, int& z1) const;
  int cellIndex(float v) const;  // grid cell along x or z holding coordinate v
  // Trigger boxes whose bounds may overlap [lo, hi], in triggerSlots_ order, into `out`.
  void gatherTriggers(const glm::vec3& lo, const glm::vec3& hi, std::vector<std::uint32_t>& out);

  World& world_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> pendingSlots_;
  std::vector<std::uint32_t> dynamicSolids_;
  std::vector<std::uint32_t> triggerSlots_;
  // Dense grid over the static solids' x/z bounds: cell (x, z) is grid_[(x - gridX0_) *
  // gridNz_ + (z - gridZ0_)].
  std::vector<std::vector<std::uint32_t>> grid_;
  int gridX0_ = 0, gridZ0_ = 0, gridNx_ = 0, gridNz_ = 0;
  float gridCell_ = 16;
  bool gridDirty_ = false;
  std::uint64_t gridEpoch_ = 1;                          // bumped by every rebuild
  std::vector<std::vector<std::uint32_t>> triggerGrid_;  // same cells as grid_
  std::vector<std::uint32_t> looseTriggers_;
  bool triggersDirty_ = true;
  std::size_t solidCount_ = 0;
  std::uint32_t stamp_ = 0;

  std::vector<CharacterBody*> bodies_;
  bool steppingBodies_ = false;
  std::vector<Membership> members_;
  struct Event {
    int kind;  // 0 exit, 1 stay, 2 enter
    CharacterTrigger* volume;
    CharacterBody* body;
  };
  std::vector<Event> events_, ordered_;
  // Highest solid top under the cylinder footprint at `feet` (radius 0: a point), within
  // [feet.y - maxDistance, feet.y]; null when there is none.
  BoxCollider* findGround(const glm::vec3& feet, float radius, float maxDistance, float& height);
  std::vector<std::uint32_t> scratch_, near_, nearTriggers_, fill_;
};

}  // namespace engine
