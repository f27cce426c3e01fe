// Cost of the character physics: one fixed step of 30 racing bodies over 8 maps.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterBrain.h"
#include "engine/physics/CharacterTrigger.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr int kMaps = 8;
// Ground and rails reach 9 units either side of a map's z, which leaves 42 free units between
// neighbours.
constexpr float kMapSpacing = 60;  // along z
constexpr float kMapLength = 320;  // towards -x

// Runs towards -x, jumps at walls, starts over at the map's spawn after its end.
class Runner : public engine::CharacterBrain {
 public:
  explicit Runner(float z) : z_(z) {}
  void enterBrain(float) override {
    engine::CharacterBody* b = body();
    // Both handlers only set a flag that updateBrain reads: after a wall hit the jump is asked for
    // on each update until the body leaves the ground.
    b->wallHit.add([this](const engine::CharacterContact&) { jump_ = true; });
    b->leftGrounded.add([this] { jump_ = false; });
  }
  void updateBrain(float) override {
    engine::CharacterBody* b = body();
    glm::vec3 p = b->transform().position();
    // Past x = -310, or fallen below -20, the runner goes back to x = -2 on its own map, so
    // runners keep racing however many iterations are timed.
    if (p.x < -kMapLength + 10 || p.y < -20) b->teleport({-2, 0.5f, z_}, glm::quat(1, 0, 0, 0));
    // The sideways part steers back to the map's centre line: 4 units off asks for 0.2 against 1
    // forwards.
    setMovementAction({-1, 0, 0.05f * (z_ - p.z)}, jump_);
  }
  bool onClimb() override {
    setMovementAction({0, 0, 1}, false);
    return true;
  }

 private:
  float z_;
  bool jump_ = false;
};

class Volume : public engine::CharacterTrigger {
 public:
  void onCharacterEnter(engine::CharacterBody&) override { ++count; }
  int count = 0;
};

// The size is the full extent, not half of it: ground pieces 20 long, placed 20 apart, meet edge
// to edge.
void box(engine::World& w, const glm::vec3& c, const glm::vec3& size, const char* tag,
         bool climbable = false, bool trigger = false) {
  auto& o = w.createObject(tag);
  o.setTag(tag);
  o.transform().setPosition(c);
  auto& b = o.addComponent<engine::BoxCollider>();
  b.size = size;
  b.climbable = climbable;
  b.isTrigger = trigger;
  if (trigger) o.addComponent<Volume>();
}

void buildMap(engine::World& w, float z) {
  for (int i = 0; i < 16; ++i)  // ground, every fourth piece mud
    box(w, {-10.0f - 20.0f * i, -0.5f, z}, {20, 1, 16}, i % 4 == 3 ? "Mud" : "Ground");
  box(w, {-kMapLength / 2, 1, z - 8.5f}, {kMapLength, 3, 1}, "Rail");
  box(w, {-kMapLength / 2, 1, z + 8.5f}, {kMapLength, 3, 1}, "Rail");
  for (int i = 0; i < 10; ++i)
    box(w, {-25.0f - 28.0f * i, 0.4f, z + (i % 3 - 1) * 4.0f}, {1.5f, 0.8f, 5}, "Obstacle");
  // Walls fill the full 16 units between the rails, so a runner cannot go round them.
  for (int i = 0; i < 6; ++i) box(w, {-45.0f - 50.0f * i, 2, z}, {2, 4, 16}, "Wall", true);
  box(w, {-5, 1, z}, {2, 2, 16}, "Portal", false, true);
  box(w, {-300, 1, z}, {2, 2, 16}, "Portal", false, true);
  box(w, {-310, 1, z}, {2, 2, 16}, "Portal", false, true);
  // The third wave, at x = -300, overlaps the portal there, so a body can be inside two triggers
  // at once.
  for (int i = 0; i < 3; ++i) box(w, {-100.0f * (i + 1), 1, z}, {4, 2, 16}, "Wave", false, true);
}

void BM_PhysicsStep30BodiesOn8Maps(benchmark::State& state) {
  engine::World w;
  for (int m = 0; m < kMaps; ++m) buildMap(w, m * kMapSpacing);
  std::vector<engine::CharacterBody*> bodies;
  for (int i = 0; i < 30; ++i) {
    float z = (i % kMaps) * kMapSpacing;
    auto& o = w.createObject("runner");
    // The remainder picks the map, the integer quotient the row: runner 29 starts on map 5 in row
    // 3, at x = -29 and 2 off the centre line.
    o.transform().setPosition({-2.0f - 9.0f * (i / kMaps), 0.5f, z + (i % 3 - 1) * 2.0f});
    auto& b = o.addComponent<engine::CharacterBody>();
    b.boostSpeedLimit = 9.0f + (i % 4);
    bodies.push_back(&b);
    o.addComponent<Runner>(z);
  }
  auto& physics = *w.service<engine::PhysicsWorld>();
  for (int i = 0; i < 600; ++i) w.step(1.0 / 60);  // spread out along the maps
  // Only the physics step is timed, without the rest of a world step.
  for (auto _ : state) physics.fixedStep(w, 1.0 / 60);
  int standing = 0, climbing = 0;
  for (auto* b : bodies) {
    standing += b->isGrounded();
    climbing += b->isClimbing();
  }
  state.counters["bodies"] = static_cast<double>(physics.bodyCount());
  state.counters["grounded"] = standing;
  state.counters["climbing"] = climbing;
  state.counters["solids"] = static_cast<double>(physics.solidBoxCount());
  state.counters["triggers"] = static_cast<double>(physics.triggerBoxCount());
}
BENCHMARK(BM_PhysicsStep30BodiesOn8Maps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
