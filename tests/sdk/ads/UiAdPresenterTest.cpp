/*
 * Plays full-screen ads and banner strips as a player would meet them: taps go through the UI
 * event system and time passes by stepping the world. The fixture lays a game button under the ad,
 * so its press count tells whether a touch got through. The tests present an ad, step its
 * countdown on, tap one of its buttons and check the flag given to the close callback, which is
 * true for an ad played out and false for a skipped one. One test takes the same path through
 * MaxSdk.
 */
#include "sdk/ads/UiAdPresenter.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "sdk/ads/MaxSdk.h"
#include "tests/support/Stepping.h"

namespace {

class UiAdPresenterTest : public ::testing::Test {
 protected:
  UiAdPresenterTest() {
    events.setScreenSize({1920, 1080});
    // A game button under the ad, to show that the ad screen takes the touches.
    engine::GameObject& hud = world.createObject("Hud");
    hud.addComponent<engine::RectTransform>();
    hud.addComponent<engine::Canvas>();
    engine::GameObject& b = world.createObject("GameButton", &hud.transform());
    auto& r = b.addComponent<engine::RectTransform>();
    // Anchors in opposite corners with no extra size stretch the button over the whole screen, so
    // a tap at any point reaches it unless something lies on top.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    b.addComponent<engine::Image>();
    gameButton = &b.addComponent<engine::Button>();
    gameButton->addListener([this] { ++gamePresses; });
  }
  // Taps the middle of the button's screen rectangle instead of calling its listeners, so a button
  // hidden under something else would not answer. A null button fails the assertion, but that only
  // leaves this helper: the calling test runs on.
  void tap(engine::Button* b) {
    ASSERT_TRUE(b);
    glm::vec2 at = b->gameObject().getComponent<engine::RectTransform>()->screenRect().center();
    events.pointerDown(0, at);
    events.pointerUp(0, at);
  }
  void tapAt(glm::vec2 at) {
    events.pointerDown(0, at);
    events.pointerUp(0, at);
  }
  sdk::AdScreen ad(const std::string& format, double closeAfter) {
    sdk::AdScreen a;
    a.network = "max";
    a.format = format;
    a.unitId = "unit";
    a.closeAfter = closeAfter;
    return a;
  }

  engine::World world;
  // Refers to a system that the world holds, so world has to stay declared before it.
  engine::UiEventSystem& events = world.addSystem<engine::UiEventSystem>(world);
  sdk::UiAdPresenter presenter{world};
  engine::Button* gameButton = nullptr;
  int gamePresses = 0;
};

}  // namespace

TEST_F(UiAdPresenterTest, ClosesOnlyThroughTheCloseButtonOnceTheAdHasPlayed) {
  // Proves that the button works with no ad up; without this, a count that stays at 1 later would
  // show nothing.
  tapAt({960, 540});
  ASSERT_EQ(gamePresses, 1);
  std::vector<bool> closed;
  presenter.present(ad("interstitial", 3), {},
                    [&](bool completed) { closed.push_back(completed); });
  ASSERT_TRUE(presenter.presenting());
  ASSERT_TRUE(presenter.countdown());
  EXPECT_EQ(presenter.countdown()->text, "Close in 3");
  EXPECT_FALSE(presenter.skipButton()) << "only rewarded ads can be skipped";
  tide_test::stepSeconds(world, 0.1);
  tapAt({960, 540});
  tapAt({200, 200});
  EXPECT_EQ(gamePresses, 1) << "the ad screen takes every touch";
  EXPECT_EQ(events.raycast({200, 200})->name(), "Panel");
  // About 2.1 of the 3 seconds have passed, and the 0.9 left reads as 1: the countdown rounds up.
  tide_test::stepSeconds(world, 2);
  EXPECT_EQ(presenter.countdown()->text, "Close in 1");
  EXPECT_FALSE(presenter.closeButton()->gameObject().activeInHierarchy());
  tide_test::stepSeconds(world, 1);
  ASSERT_TRUE(presenter.closeButton()->gameObject().activeInHierarchy());
  tap(presenter.closeButton());
  EXPECT_EQ(closed, (std::vector<bool>{true}));
  EXPECT_FALSE(presenter.presenting());
  // presenting() turns false with the tap itself, while the screen object is looked for only after
  // a further step.
  tide_test::stepSeconds(world, 0.1);
  EXPECT_EQ(world.find("AdScreen"), nullptr);
  tapAt({960, 540});
  EXPECT_EQ(gamePresses, 2);
}

TEST_F(UiAdPresenterTest, RewardedAdsCanBeSkippedWithoutTheRewardAndClicksAreReported) {
  std::vector<bool> closed;
  int clicks = 0;
  presenter.present(
      ad("rewarded", 15), [&] { ++clicks; }, [&](bool completed) { closed.push_back(completed); });
  EXPECT_EQ(presenter.countdown()->text, "Reward in 15");
  tide_test::stepSeconds(world, 0.1);
  tap(presenter.learnMoreButton());
  EXPECT_EQ(clicks, 1);
  // The ad is still up after the learn-more tap, so a click is reported without closing it.
  // Skipping after 0.1 of 15 seconds then hands over false.
  tap(presenter.skipButton());
  EXPECT_EQ(closed, (std::vector<bool>{false}));
  EXPECT_FALSE(presenter.presenting());
}

TEST_F(UiAdPresenterTest, OnceTheRewardIsEarnedTheSkipGivesWayToTheCloseButton) {
  std::vector<bool> closed;
  presenter.present(ad("rewarded", 2), {}, [&](bool completed) { closed.push_back(completed); });
  tide_test::stepSeconds(world, 1);
  EXPECT_TRUE(presenter.skipButton()->gameObject().activeInHierarchy());
  EXPECT_FALSE(presenter.closeButton()->gameObject().activeInHierarchy());
  // Brings the time to 2.1 s, just past the 2 s of this ad.
  tide_test::stepSeconds(world, 1.1);
  EXPECT_EQ(presenter.countdown()->text, "Reward earned");
  EXPECT_FALSE(presenter.skipButton()->gameObject().activeInHierarchy());
  ASSERT_TRUE(presenter.closeButton()->gameObject().activeInHierarchy());
  tap(presenter.closeButton());
  EXPECT_EQ(closed, (std::vector<bool>{true}));
}

TEST_F(UiAdPresenterTest, AMaxRewardedAdClosedByAPersonGrantsTheReward) {
  auto profile = sdk::AdNetworkProfile::fromText(
      R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "closeAfter": 5}})");
  ASSERT_TRUE(profile);
  sdk::MaxSdk max(world, *profile, presenter);
  std::vector<std::string> seen;
  max.rewarded.onAdReceivedReward.subscribe(
      [&](const std::string&, const sdk::MaxReward&, const sdk::MaxAdInfo&) {
        seen.push_back("reward");
      });
  max.rewarded.onAdHidden.subscribe(
      [&](const std::string&, const sdk::MaxAdInfo&) { seen.push_back("hidden"); });
  max.initializeSdk();
  tide_test::stepSeconds(world, 0.1);
  max.loadRewardedAd("rw");
  tide_test::stepSeconds(world, 0.1);
  max.showRewardedAd("rw");
  tide_test::stepSeconds(world, 60);  // nobody taps: the ad stays
  // The ad could be closed after 5 s, yet neither event comes until the tap, and then the reward
  // comes before the hidden event.
  EXPECT_TRUE(presenter.presenting());
  EXPECT_TRUE(seen.empty());
  tap(presenter.closeButton());
  EXPECT_EQ(seen, (std::vector<std::string>{"reward", "hidden"}));
}

TEST_F(UiAdPresenterTest, StripsShowAndHideAtTheBottom) {
  presenter.setStrip("max:banner:bn", "MAX banner", false);
  EXPECT_EQ(presenter.strip("max:banner:bn"), nullptr) << "nothing made for a hidden strip";
  presenter.setStrip("max:banner:bn", "MAX banner", true);
  engine::GameObject* strip = presenter.strip("max:banner:bn");
  ASSERT_TRUE(strip);
  EXPECT_TRUE(strip->activeInHierarchy());
  auto rect = strip->getComponent<engine::RectTransform>()->screenRect();
  // Screen y grows upwards: a top edge below 1080 / 4 = 270 puts the strip in the lowest quarter.
  EXPECT_LT(rect.max.y, 1080 / 4.0f);
  presenter.setStrip("max:banner:bn", "MAX banner", false);
  // Hiding keeps the object and switches it off, so the pointer taken earlier can still be read
  // here.
  EXPECT_FALSE(strip->activeInHierarchy());
}
