#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

// Scene wiring helper: raises actEnable whenever its object becomes active and actDisable
// whenever it becomes inactive. Does nothing else.
class EventBlockAds : public engine::Component {
 public:
  std::vector<std::function<void()>> actEnable;
  std::vector<std::function<void()>> actDisable;

  void onEnable() override;
  void onDisable() override;
};
