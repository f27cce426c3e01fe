#include "game/gameplay/PlayerControl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Store.h"
#include "engine/store/StoreReader.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/CameraFollow.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/MapNavMesh.h"

PlayerControl* PlayerControl::instance = nullptr;

namespace {
const char* kSens = "Sens";
}

void PlayerControl::awake() {
  instance = this;
  auto* store = world().service<engine::Store>();
  // The slider's range; NaN keeps the scene value.
  if (store) Sens = engine::StoreReader(*store, world().log()).getFloat(kSens, Sens, 0, maxSens);
}

void PlayerControl::onDestroy() {
  if (instance == this) instance = nullptr;
}

float PlayerControl::GetSpeed() const {
  Levels* levels = Levels::Instance;
  float base = !levels || levels->curIndex <= 1 ? 10.0f : 5.0f;
  float score = PointControl::Instance ? PointControl::Instance->score : 0.0f;
  float previous = levels ? levels->GetPreviousScore() : 0.0f;
  float gain = std::max(score - previous, 0.0f);
  float reach = levels ? levels->GetReachPoint() : 0.0f;
  // No gain adds nothing, also on a map whose reachPoint is 0 (no 0 / 0).
  float s = gain > 0 ? base + gain / reach : base;
  return std::clamp(s, base, std::max(base, maxSpeed));
}

void PlayerControl::SetSens(float p) {
  Sens = maxSens * p;
  if (auto* store = world().service<engine::Store>()) store->setFloat(kSens, Sens);
}

float PlayerControl::GetSensShow() const {
  return maxSens != 0 ? Sens / maxSens : 0.0f;
}

void PlayerControl::Respawn(Action act) {
  OutWave();
  if (cam) cam->OnReset();
  if (curChar) curChar->Respawn(std::move(act));
}

void PlayerControl::Resume() {
  OutWave();
  if (!curChar) return;
  curChar->Continue();
  StandOnGround();
}

namespace {

// The floor of the map's navigation mesh nearest to `p`, when it lies within `reach` of p
// across the ground.
bool floorNear(const engine::NavMesh& mesh, glm::vec3 p, float reach, glm::vec3& out) {
  if (!mesh.isBuilt() || !mesh.nearestPoint(p, out)) return false;
  return glm::length(glm::vec2(out.x - p.x, out.z - p.z)) <= reach;
}

}  // namespace

void PlayerControl::StandOnGround() {
  engine::CharacterBody* body = curChar ? curChar->body() : nullptr;
  LevelControl* map = Levels::Instance ? Levels::Instance->CurLevel() : nullptr;
  MapNavMesh* nav = map ? map->gameObject().getComponent<MapNavMesh>() : nullptr;
  if (!body || !nav) return;
  const glm::vec3 p = body->transform().position();
  glm::vec3 floor;
  float top = 0;
  // Lying on (or above) the map's floor: it gets up there.
  if (floorNear(nav->mesh, p, kStandReach, floor) &&
      engine::PhysicsWorld::install(world()).groundBelow(p + glm::vec3(0, 1, 0), 60, top))
    return;
  // Thrown off it: back where it last stood on this map, else on the floor nearest to it,
  // else at the map's spawn.
  glm::vec3 to;
  if (curChar->hasLastGround && floorNear(nav->mesh, curChar->lastGround, kStandReach, floor))
    to = curChar->lastGround;
  else if (nav->mesh.nearestPoint(p, floor))
    to = floor;
  else if (map->posSpawn)
    to = map->posSpawn->position();
  else
    return;
  body->teleport(to, body->transform().rotation());
}

void PlayerControl::InWave() {
  if (blueScreen && !blueScreen->activeSelf()) blueScreen->setActive(true);
}

void PlayerControl::OutWave() {
  if (blueScreen && blueScreen->activeSelf()) blueScreen->setActive(false);
}

void PlayerControl::ShakeCam() {
  if (cam) cam->StartShake();
}
