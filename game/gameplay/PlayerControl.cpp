#include "game/gameplay/PlayerControl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/store/StoreReader.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/CameraFollow.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/Levels.h"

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
  if (curChar) curChar->Continue();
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
