/*
 * Holds one map's tuning, signs, wave timing and ad surface, and tracks how far the player has run
 * through its checkpoints. Init must come first, because the map number forms the store key and
 * the stored checkpoint decides whether there is anything left to track. StartCheck leads to
 * ContinueChecking, which starts CheckingLoop; the loop ends by calling CheckPoint, which saves
 * the progress and starts a fresh loop until the third checkpoint is passed. isChecking and
 * checkingRoutine are shared by all of these and have to change together.
 */
#include "game/gameplay/LevelControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/store/Store.h"
#include "engine/store/StoreReader.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/WavesControl.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"

std::string LevelControl::CheckPointKey() const {
  return "check_point_level" + std::to_string(level);
}

void LevelControl::Init(const LevelData& data, int l) {
  level = l;
  maxPoint = data.maxPoint;
  addPopint = data.addPopint;
  reachPoint = data.reachPoint;
  addCup = data.addCup;
  unlockCup = data.unlockCup;
  if (addCupText) {
    // Replaces the text left by the scene; an addCup of 5 reads "+5".
    addCupText->text.assign(1, '+');
    addCupText->text += std::to_string(addCup);
  }
  if (unlockCupText) unlockCupText->text = std::to_string(unlockCup) + " Wins Required";
  if (wave) wave->Init(data.waveSequence, data.waveNotice);
  auto* store = world().service<engine::Store>();
  // 1 to 3: the next checkpoint to pass; 4: all passed. Anything else would report checkpoints
  // that do not exist, one per frame.
  indexCheckPoint =
      store ? engine::StoreReader(*store, world().log()).getInt(CheckPointKey(), 1, 1, 4) : 1;
}

void LevelControl::Congrat() {
  if (_particleSystem) _particleSystem->play();
  if (AudioControl::Instance) AudioControl::Instance->PlayParticle();
}

void LevelControl::ShowAds() {
  if (adsObject && !adsObject->activeSelf()) adsObject->setActive(true);
}

void LevelControl::HideAds() {
  if (adsObject && adsObject->activeSelf()) adsObject->setActive(false);
  // Stops tracking even when the map has no ad surface. Levels::InitRace relies on this to end the
  // loop of a map the player has left.
  StopChecking();
}

void LevelControl::StartCheck() {
  if (indexCheckPoint < 4) {
    ContinueChecking();
  } else {
    StopChecking();
  }
}

void LevelControl::ContinueChecking() {
  if (isChecking) return;
  if (indexCheckPoint >= 4) {
    StopChecking();
    return;
  }
  isChecking = true;
  if (!checkingRoutine.valid()) checkingRoutine = startRoutine(CheckingLoop());
}

void LevelControl::StopChecking() {
  isChecking = false;
  if (checkingRoutine.valid()) {
    stopRoutine(checkingRoutine);
    // An invalid handle is what lets ContinueChecking start a loop again.
    checkingRoutine = {};
  }
}

engine::Routine LevelControl::CheckingLoop() {
  // The first look comes on the next frame, so that a player already beyond several thresholds
  // passes one checkpoint per frame, in order.
  while (true) {
    co_await engine::nextFrame();
    if (!isChecking) {
      checkingRoutine = {};
      co_return;
    }
    PlayerControl* player = PlayerControl::instance;
    // Maps run towards negative x. With indexCheckPoint 2 the player must be beyond -200; exactly
    // -200 does not pass yet.
    if (player && player->curChar &&
        player->curChar->transform().position().x < -100.0f * static_cast<float>(indexCheckPoint)) {
      // Both are cleared before CheckPoint, which calls ContinueChecking: a set flag would make
      // that return early, and a valid handle would keep it from starting the next loop.
      isChecking = false;
      checkingRoutine = {};
      CheckPoint();
      co_return;
    }
  }
}

void LevelControl::CheckPoint() {
  if (FirebaseAnalyticsControl::Instance)
    FirebaseAnalyticsControl::Instance->LogEventCheckPoint(level, indexCheckPoint);
  auto* store = world().service<engine::Store>();
  if (store) store->setInt(CheckPointKey(), indexCheckPoint);
  world().log().info("CheckPoint Level " + std::to_string(level) + " : " +
                     std::to_string(indexCheckPoint));
  int old = indexCheckPoint;
  indexCheckPoint = old + 1;
  if (old < 3) {
    ContinueChecking();
  } else {
    // Stores 4 over the 3 written above, so that the next launch finds every checkpoint passed and
    // StartCheck starts no loop.
    if (store) store->setInt(CheckPointKey(), indexCheckPoint);
    StopChecking();
  }
}
