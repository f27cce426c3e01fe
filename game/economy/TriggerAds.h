#pragma once

#include <string>

#include "engine/physics/CharacterTrigger.h"

namespace engine {
class TextMesh;
}

// A rewarded speed pad: each time the player steps onto it a rewarded advertisement is offered
// (the character stops and the controls are hidden meanwhile); every completed one counts
// towards `adsCount`, and reaching it grants `addCount` points (a speed boost) and starts the
// count again. A floating label over the pad shows the progress. Climbers are ignored.
class TriggerAds : public engine::CharacterTrigger {
 public:
  float addCount = 1000000000.0f;         // points granted when the target is reached
  int adsCount = 2;                       // completed rewarded ads per grant
  engine::TextMesh* textCount = nullptr;  // progress label; rich text, the target in yellow
  float adsNow = 0;                       // completed ads counted so far; 0 on the first frame
  int grants = 0;                         // grants made since the scene started (for reports)

  void start() override;
  void onCharacterEnter(engine::CharacterBody& c) override;
  void onCharacterExit(engine::CharacterBody& c) override;

  // Counts one completed advertisement; grants and starts again at the target.
  void CountAds();

  // The label for a count: "1/<color=yellow>2</color>".
  static std::string LabelText(float now, int target);

 private:
  void WriteLabel();
};
