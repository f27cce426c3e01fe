#pragma once

#include "engine/core/Component.h"

// The unlock-map screen.
//
// Still to come with the game-flow screens: its panel, progress picture, percent and buttons.
// This declares only what the level catalogue calls.
class PopupUnlockMap : public engine::Component {
 public:
  // Opens the screen on the first locked map.
  virtual void Open();
};
