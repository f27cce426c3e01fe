#include "game/ui/PopupRate.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/services/RateControl.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/device/RecordingUrlOpener.h"
#include "sdk/review/ReviewService.h"
#include "tests/support/Stepping.h"

namespace {

class RatePopup : public ::testing::Test {
 protected:
  void Build(sdk::ReviewProfile profile = {}) {
    world.setService<engine::Store>(&store);
    world.setService<sdk::UrlOpener>(&opener);
    world.setService<sdk::Analytics>(&analytics);
    world.addSystem<engine::TweenSystem>(world);
    review = &world.emplaceService<sdk::ReviewService>(world, profile);
    world.createObject("Analytics").addComponent<FirebaseAnalyticsControl>();
    world.createObject("RateControl").addComponent<RateControl>();

    auto& popupObject = world.createObject("PopupRate");
    popupObject.addComponent<engine::RectTransform>();
    popup = &popupObject.addComponent<PopupRate>();
    popup->bg = &popupObject.addComponent<engine::CanvasGroup>();
    auto& panel = world.createObject("Main", &popupObject.transform());
    popup->main = &panel.addComponent<engine::RectTransform>();
    popup->mainCanvas = &panel.addComponent<engine::CanvasGroup>();
    for (int i = 0; i < 5; ++i) {
      auto& star = world.createObject("Star" + std::to_string(i), &panel.transform());
      star.addComponent<engine::RectTransform>();
      popup->stars.push_back(&star);
    }
    popupObject.setActive(false);
    Run(0.5);  // the review is prepared on the first frames
  }
  void Run(double seconds) { tide_test::stepSeconds(world, seconds, 0.01); }
  bool Shown() const { return popup->gameObject().activeSelf(); }
  std::size_t Events(const std::string& name) { return analytics.eventsNamed(name).size(); }

  engine::World world;
  engine::MemoryStore store;
  sdk::RecordingUrlOpener opener;
  sdk::Analytics analytics;
  sdk::ReviewService* review = nullptr;
  PopupRate* popup = nullptr;
  // A counter rather than a flag, so a continuation that ran twice would be noticed.
  int closed = 0;
};

TEST_F(RatePopup, OpensWithTheLastStarChosenAndFadesTheBackgroundInAQuarterOfTheTime) {
  Build();
  popup->Pop([&] { ++closed; });
  EXPECT_TRUE(Shown());
  EXPECT_EQ(popup->index, 4);
  EXPECT_EQ(popup->bg->alpha(), 0);
  EXPECT_FLOAT_EQ(popup->main->transform().localScale().x, 0.7f);
  // The background needs 0.3 / 4 = 0.075 s. Five steps reach 0.05 s, partway through; four more
  // reach 0.09 s, when it is full but the panel is not. The last run ends at 0.34 s, past the
  // panel's 0.3 s.
  Run(0.05);
  EXPECT_GT(popup->bg->alpha(), 0.3f);
  EXPECT_LT(popup->bg->alpha(), 1.0f);
  Run(0.04);
  EXPECT_EQ(popup->bg->alpha(), 1.0f) << "0.075 s with a duration of 0.3 s";
  EXPECT_LT(popup->mainCanvas->alpha(), 1.0f);
  Run(0.25);
  EXPECT_EQ(popup->mainCanvas->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(popup->main->transform().localScale().x, 1.0f);
}

TEST_F(RatePopup, OneStarSubmittedStillRunsTheReviewStoresRateAndClosesAfterIt) {
  Build();
  popup->Pop([&] { ++closed; });
  Run(0.4);
  // Star indices start at 0, so this picks one star and must switch off the last one that Pop had
  // chosen.
  popup->OnClickStar(0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(popup->stars[k]->activeSelf(), k == 0);
  popup->Submit();
  // No frame has run since Submit, so the rating and its event have to be recorded within the call
  // itself.
  EXPECT_EQ(store.getInt("Rate", 0), 1);
  EXPECT_EQ(Events("button_submit"), 1u);
  Run(0.5);
  EXPECT_EQ(review->launchCount(), 1);
  EXPECT_TRUE(Shown()) << "stays open while the review card is up";
  Run(1.0);
  EXPECT_EQ(review->shownCount(), 1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(closed, 1);
  // The store page is only the fallback; a review that was shown must not open it as well.
  EXPECT_TRUE(opener.opened().empty());
}

TEST_F(RatePopup, CloseButtonClosesWithoutRatingAfterTheAnimation) {
  Build();
  popup->Pop([&] { ++closed; });
  Run(0.4);
  popup->CloseRate();
  EXPECT_EQ(Events("button_x_rate"), 1u);
  EXPECT_FALSE(store.hasKey("Rate"));
  EXPECT_EQ(Events("button_submit"), 0u);
  Run(0.2);
  // The closing animation ends between 0.2 s and 0.4 s after CloseRate, and the popup stays active
  // until then.
  EXPECT_EQ(closed, 0) << "the continuation waits for the closing animation";
  EXPECT_TRUE(Shown());
  Run(0.2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(review->launchCount(), 0);
}

TEST_F(RatePopup, FailedReviewOpensTheStorePageThenCloses) {
  sdk::ReviewProfile p;
  p.launchFails = true;
  Build(p);
  popup->Pop([&] { ++closed; });
  Run(0.4);
  popup->Submit();
  Run(2.0);
  ASSERT_EQ(opener.opened().size(), 1u);
  // rfind limited to position 0 tests for a prefix, so the id that follows is left open.
  EXPECT_EQ(opener.opened()[0].rfind("market://details?id=", 0), 0u);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Shown());
  // The rating is kept even though the review could not be launched.
  EXPECT_EQ(store.getInt("Rate", 0), 1);
}

TEST_F(RatePopup, UnpreparableReviewOpensTheStorePageThenCloses) {
  sdk::ReviewProfile p;
  p.requestFails = true;
  Build(p);
  popup->Pop([&] { ++closed; });
  // Submitted with no frame run since Pop, so the opening animation has not advanced; the popup
  // must still close, and exactly once.
  popup->Submit();
  Run(1.0);
  EXPECT_EQ(opener.opened().size(), 1u);
  // Preparation had already failed while Build ran its frames, so no launch is even attempted.
  EXPECT_EQ(review->launchCount(), 0);
  EXPECT_EQ(closed, 1);
}

}  // namespace
