/*
 * Repeats a cycle of countdown, sweep and countdown for one map. CountWave announces the wave and
 * ends in StartWave, whose animation calls back OnEndWave, and that starts the next CountWave.
 * Every map's controller can run, but notices, sound and camera effects are held to the map the
 * player is on.
 */
#include "game/gameplay/WavesControl.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/gameplay/Wave.h"
#include "game/services/AudioControl.h"

namespace {
AIsControl* climbersOf(int map) {
  LevelControl* level = Levels::Instance ? Levels::Instance->GetLevel(map) : nullptr;
  return level ? level->levelAis : nullptr;
}
}  // namespace

void WavesControl::Init(float sequence, float timeNotice) {
  timeSequence = sequence;
  // A timeNotice of 2 gives the wave notice at 4 seconds left and the level notice at 2.
  timeNoticeWave = timeNotice + timeNotice;
  timeNoticeLevel = timeNotice;
}

bool WavesControl::IsCurrentMap() const {
  return Levels::Instance && curLevel == Levels::Instance->curIndex;
}

void WavesControl::CallWave() {
  // The handle is not cleared when a countdown runs out, only by StopWave.
  if (!countWave.valid()) countWave = startRoutine(CountWave());
}

void WavesControl::StopWave() {
  if (countWave.valid()) {
    stopRoutine(countWave);
    countWave = {};
  }
  // A sweep cut short by the deactivation never reaches OnEndWave: without this its volumes
  // would stay live where it froze and kill whoever walks there later.
  for (Wave* w : waves)
    if (w) w->DisableCollider();
}

engine::Routine WavesControl::CountWave() {
  // Drawn once per cycle, so the announced level and the height of the wave agree.
  level = world().random().rangeInt(1, 10);
  timeCounting = timeSequence;
  while (timeCounting > 0) {
    // Lowered before the wait, so c is the time left once the second has passed. With 10 and a
    // notice of 2, the wave notice comes after 6 seconds, the level notice after 8 and the wave
    // after 10.
    timeCounting -= 1;
    co_await engine::waitSeconds(1);
    float c = timeCounting;
    UiManager* ui = UiManager::instance;
    if (c <= timeNoticeLevel) {
      if (IsCurrentMap() && ui) {
        ui->ShowNoticeWave(false);
        ui->ShowNoticeWaveLevel(level, true);
      }
    } else if (c <= timeNoticeWave) {
      // The exact match sends the climbers off once per countdown. It needs timeSequence to exceed
      // timeNoticeWave by a whole number of seconds, as 10 does 4.
      if (c == timeNoticeWave)
        if (AIsControl* ais = climbersOf(curLevel)) ais->OnWave();
      if (IsCurrentMap() && ui) {
        ui->ShowNoticeWave(true);
        ui->ShowNoticeWaveLevel(level, false);
      }
    }
  }
  if (IsCurrentMap()) {
    if (UiManager::instance) UiManager::instance->ShowNoticeWaveLevel(level, false);
    if (AudioControl::Instance) AudioControl::Instance->PlayWave();
  }
  StartWave();
}

void WavesControl::StartWave() {
  for (Wave* w : waves)
    if (w) w->Init(scaleFactor * static_cast<float>(level));
  if (animator) animator->play("waves", 0);
}

void WavesControl::OnEndWave() {
  for (Wave* w : waves)
    if (w) w->DisableCollider();
  countWave = startRoutine(CountWave());
  if (AIsControl* ais = climbersOf(curLevel)) ais->OnEndWave();
  // Taken off here as well, because the volumes were switched off while the player may still have
  // been inside one.
  if (IsCurrentMap() && PlayerControl::instance) PlayerControl::instance->OutWave();
}

void WavesControl::ShakeCam() {
  if (IsCurrentMap() && PlayerControl::instance) PlayerControl::instance->ShakeCam();
}

bool WavesControl::onAnimationEvent(const std::string& function) {
  if (function == "ShakeCam") {
    ShakeCam();
    return true;
  }
  if (function == "OnEndWave") {
    OnEndWave();
    return true;
  }
  return false;
}
