#pragma once

#include "engine/core/Component.h"

// One map's wave scheduler.
//
// Still to come with the waves: the countdown routine behind CallWave and StopWave, the wave
// volumes, the sweep animation and its callbacks. This declares only what the level catalogue
// and the level controller call.
class WavesControl : public engine::Component {
 public:
  float timeSequence = 10;    // seconds of countdown before each wave
  float timeNoticeWave = 4;   // remaining time at which the climbers flee
  float timeNoticeLevel = 2;  // remaining time from which the level notice shows

  // Wave timing from the map's tuning.
  void Init(float sequence, float timeNotice);
  // Starts the countdown unless one runs.
  virtual void CallWave();
  // Stops the countdown, if any.
  virtual void StopWave();
};
