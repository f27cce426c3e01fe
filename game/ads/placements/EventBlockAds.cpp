#include "game/ads/placements/EventBlockAds.h"

namespace {
void raise(const std::vector<std::function<void()>>& list) {
  auto copy = list;  // a handler may edit the list
  for (auto& fn : copy)
    if (fn) fn();
}
}  // namespace

void EventBlockAds::onEnable() {
  raise(actEnable);
}

void EventBlockAds::onDisable() {
  raise(actDisable);
}
