/*
 * Builds the ad objects in a bare world and checks their wiring and touch handling: the two
 * overlays block the whole screen while active, and the notice can be closed with its button.
 */
#include "game/ads/placements/AdsObjects.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/placements/AdsManager.h"

TEST(AdsObjects, OverlaysTakeTouchesOnlyWhileActiveAndTheNoticeCanBePutAway) {
  engine::World world;
  auto& events = world.addSystem<engine::UiEventSystem>(world);
  events.setScreenSize({1920, 1080});
  AdsObjects o = CreateAdsObjects(world, "{}");
  // These two stop the test on failure, because the lines below dereference control and manager.
  ASSERT_EQ(AdsControl::Instance, o.control);
  ASSERT_EQ(AdsManager::instance, o.manager);
  EXPECT_EQ(o.control->objBlockShowAds, o.blockShowAds);
  EXPECT_EQ(o.manager->BlockAds, o.blockAds);
  EXPECT_EQ(o.control->defaultData, "{}");
  EXPECT_EQ(o.control->gameObject().sceneIndex(), -1) << "survives scene loads";

  EXPECT_EQ(events.raycast({100, 100}), nullptr);
  for (engine::GameObject* overlay : {o.blockAds, o.blockShowAds}) {
    overlay->setActive(true);
    EXPECT_EQ(events.raycast({100, 100}), overlay);
    // Near the corner opposite the first point on the 1920x1080 screen, so the two hits together
    // show that the overlay spans it.
    EXPECT_EQ(events.raycast({1800, 1000}), overlay);
    overlay->setActive(false);
  }
  o.noAdPanel->setActive(true);
  EXPECT_EQ(events.raycast({100, 100}), nullptr) << "the notice leaves the rest of the screen free";
  auto* ok = o.noAdPanel->getComponentInChildren<engine::Button>();
  ASSERT_TRUE(ok);
  ok->click();
  EXPECT_FALSE(o.noAdPanel->activeSelf());
}
