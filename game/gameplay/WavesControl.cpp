#include "game/gameplay/WavesControl.h"

void WavesControl::Init(float sequence, float timeNotice) {
  timeSequence = sequence;
  timeNoticeWave = timeNotice + timeNotice;
  timeNoticeLevel = timeNotice;
}

// Filled in with the waves.
void WavesControl::CallWave() {}
void WavesControl::StopWave() {}
