/*
 * Checks that toggling an object runs the enable and disable callbacks of its EventBlockAds
 * component, in the order they were added and again on each later change.
 */
#include "game/ads/placements/EventBlockAds.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

TEST(EventBlockAds, RaisesItsListsOnEveryActivationChange) {
  std::vector<std::string> seen;  // outlives the world, whose teardown still disables the overlay
  engine::World world;
  engine::GameObject& overlay = world.createObject("Overlay");
  // Starting inactive makes the first setActive(true) a real change.
  overlay.setActive(false);
  auto& events = overlay.addComponent<EventBlockAds>();
  events.actEnable.push_back([&] { seen.push_back("on1"); });
  events.actEnable.push_back([&] { seen.push_back("on2"); });
  events.actDisable.push_back([&] { seen.push_back("off"); });
  overlay.setActive(true);
  overlay.setActive(false);
  overlay.setActive(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"on1", "on2", "off", "on1", "on2"}));
}
