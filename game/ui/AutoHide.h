#pragma once

#include "engine/core/Component.h"

// Hides its object `seconds` of game time after it was shown (a notice that goes away by
// itself). Shown again while up, it stays up its full time from the first showing.
class AutoHide : public engine::Component {
 public:
  float seconds = 1.5f;  // [Limit: >= 0]

  void onEnable() override;
};
