#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
}

class Wave;

// One map's wave scheduler: counts down, announces the wave (on the player's map only), sends
// the map's climbers up the climbing points, then sizes the wave volumes and plays the sweep
// (state "waves" of `animator`, on this object). The sweep calls back ShakeCam and OnEndWave.
class WavesControl : public engine::Component, public engine::AnimationEventReceiver {
 public:
  int curLevel = 0;                      // 0-based index of the map that owns this controller
  int level = 1;                         // level of the coming or current wave, 1 to 10
  std::vector<Wave*> waves;              // the wave's trigger volumes
  engine::Animator* animator = nullptr;  // plays the state "waves"
  float scaleFactor = 2;                 // wave height per wave level
  float timeSequence = 10;               // seconds of countdown before each wave
  float timeCounting = 0;                // remaining countdown
  float timeNoticeWave = 4;              // remaining time at which the climbers flee
  float timeNoticeLevel = 2;             // remaining time from which the level notice shows
  engine::RoutineHandle countWave;       // the running (or last) countdown; invalid for none

  // Wave timing from the map's tuning: the wave-coming notice at twice timeNotice.
  void Init(float sequence, float timeNotice);
  // Starts the countdown unless one is held.
  void CallWave();
  // Stops the countdown, if any, and takes the wave volumes out of play.
  void StopWave();
  // Every volume at height factor scaleFactor x level, colliders on; then the sweep plays.
  void StartWave();
  // The sweep is over: colliders off, next countdown, climbers race again, overlay off.
  void OnEndWave();
  // Shakes the camera when this is the player's map.
  void ShakeCam();

  bool onAnimationEvent(const std::string& function) override;

 private:
  engine::Routine CountWave();
  bool IsCurrentMap() const;
};
