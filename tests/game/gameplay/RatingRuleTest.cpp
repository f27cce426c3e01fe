/*
 * Checks at which finishes the rating prompt is offered: not on the install day, at the second
 * finish of a launch on a later day, once a day, and not again after an answer. Each Launch builds
 * a new scene but shares the fixture's store and clock, so the finish count starts over while
 * saved values last.
 */
#include <gtest/gtest.h>

#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/PopupRate.h"
#include "tests/game/support/LevelsScene.h"

namespace {

// Runs of the game on one device: each launch counts end-portal finishes through the rating
// rule and answers, per finish, whether the prompt came.
class RatingRule : public ::testing::Test {
 protected:
  std::vector<bool> Launch(int finishes, bool answerPrompt = false) {
    LevelsScene scene;
    // Puts the fixture's store in place of the scene's own before Build, so that saved values
    // outlive the scene.
    scene.world.setService<engine::Store>(&store);
    scene.world.setService<sdk::DeviceClock>(&clock);
    scene.world.addSystem<engine::TweenSystem>(scene.world);
    scene.Build(2, "[]", {});
    auto& popupObject = scene.world.createObject("PopupRate");
    popupObject.addComponent<engine::RectTransform>();
    PopupRate& popup = popupObject.addComponent<PopupRate>();
    popup.bg = &popupObject.addComponent<engine::CanvasGroup>();
    auto& panel = scene.world.createObject("Main", &popupObject.transform());
    popup.main = &panel.addComponent<engine::RectTransform>();
    popup.mainCanvas = &panel.addComponent<engine::CanvasGroup>();
    popupObject.setActive(false);
    scene.ui->popupRate = &popup;
    scene.Step();

    std::vector<bool> offered;
    for (int i = 0; i < finishes; ++i) {
      // The continuation must run exactly once per finish: at once when no prompt comes, otherwise
      // after the prompt has closed.
      int ran = 0;
      scene.ui->CountShowRate([&] { ++ran; });
      bool shown = popupObject.activeSelf();
      offered.push_back(shown);
      if (shown) {
        EXPECT_EQ(ran, 0) << "the continuation waits for the prompt";
        // Writes the answer directly instead of pressing a button in the popup.
        if (answerPrompt) store.setInt("Rate", 1);
        popup.CloseRate();
        scene.Step(60);
        EXPECT_FALSE(popupObject.activeSelf());
      }
      EXPECT_EQ(ran, 1) << "finish " << i + 1;
    }
    return offered;
  }

  engine::MemoryStore store;
  sdk::ManualDeviceClock clock{{2026, 5, 1, 9, 0, 0}};
};

TEST_F(RatingRule, NeverOnTheDayOfInstall) {
  EXPECT_EQ(Launch(3), (std::vector<bool>{false, false, false}));
  // Thirteen hours later but still the same date.
  clock.set({2026, 5, 1, 22, 0, 0});
  EXPECT_EQ(Launch(3), (std::vector<bool>{false, false, false}));
}

TEST_F(RatingRule, OnALaterDayAtTheSecondFinishOnceADay) {
  // The launch on the first day fixes the install day for the later ones.
  Launch(1);
  clock.addDays(1);
  EXPECT_EQ(Launch(3), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Launch(3), (std::vector<bool>{false, false, false})) << "already offered today";
  clock.addDays(1);
  EXPECT_EQ(Launch(2), (std::vector<bool>{false, true}));
}

TEST_F(RatingRule, NeverOnceAnswered) {
  Launch(1);
  clock.addDays(2);
  EXPECT_EQ(Launch(2, /*answerPrompt=*/true), (std::vector<bool>{false, true}));
  clock.addDays(1);
  EXPECT_EQ(Launch(3), (std::vector<bool>{false, false, false}));
}

}  // namespace
