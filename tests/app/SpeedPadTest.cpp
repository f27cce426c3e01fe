// The rewarded speed pads of the default game scene, played through the whole game: the player
// steps onto the first map's pad, the rewarded ads it asks for are watched, and the grant
// comes in as points.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Text.h"
#include "game/economy/PointControl.h"
#include "game/economy/TriggerAds.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/AiSmartBehaviour.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/UiManager.h"
#include "sdk/analytics/Analytics.h"
#include "tests/app/ReadyGameApp.h"

namespace {

class SpeedPad : public ReadyGameApp {
 protected:
  void SetUp() override {
    // The scene has to be running before its pads can be searched for.
    Start(fillRate_);
    // Other maps may have pads as well; the one wanted hangs directly below the first map.
    for (TriggerAds* p : world().findObjectsOfType<TriggerAds>())
      if (p->transform().parent() == &Levels::Instance->GetLevel(0)->transform()) pad = p;
    ASSERT_NE(pad, nullptr) << "the first map has a pad";
  }
  // The pad's middle at floor level, and a place on the floor beside it.
  glm::vec3 OnPad() const { return pad->transform().position() * glm::vec3(1, 0, 1); }
  glm::vec3 OffPad() const { return OnPad() + glm::vec3(0, 0, 6); }
  std::size_t Sent(const std::string& name) {
    return world().service<sdk::Analytics>()->eventsNamed(name).size();
  }
  bool ControlsShown() const { return UiManager::instance->input->activeSelf(); }

  TriggerAds* pad = nullptr;
  // Read in SetUp, which the test framework runs after all constructors, so a derived fixture can
  // still change it in its own.
  double fillRate_ = 1.0;
};

TEST_F(SpeedPad, TwoWatchedAdsGrantABillionPointsAndTheCountStartsAgain) {
  ASSERT_NE(pad->textCount, nullptr);
  EXPECT_EQ(pad->textCount->text, "0/<color=yellow>2</color>");
  EXPECT_EQ(pad->textCount->icon, "play_ad") << "walking in shows an ad: the count shows the mark";
  EXPECT_EQ(engine::Text::parseMarkup(pad->textCount->text, glm::vec4(1)).back().color,
            glm::vec4(1, 1, 0, 1))
      << "the target in yellow";
  const float before = PointControl::Instance->score;

  PutPlayer(OnPad());
  EXPECT_FALSE(PlayerBody().colliderEnabled()) << "off while the offer runs";
  EXPECT_FALSE(ControlsShown());
  ASSERT_TRUE(WatchNextAd());
  EXPECT_EQ(presenter_->presented().back().format, "rewarded");
  EXPECT_EQ(pad->adsNow, 1);
  EXPECT_EQ(pad->textCount->text, "1/<color=yellow>2</color>");
  EXPECT_FLOAT_EQ(PointControl::Instance->score, before) << "one of two grants nothing";
  EXPECT_TRUE(ControlsShown());
  EXPECT_EQ(Sent("rw_map1_speed0"), 1u);

  PutPlayer(OffPad());
  EXPECT_TRUE(PlayerBody().colliderEnabled()) << "on again off the pad";
  PutPlayer(OnPad());
  ASSERT_TRUE(WatchNextAd());
  EXPECT_NEAR(PointControl::Instance->score, before + 1e9f, 1e9f * 1e-6f);
  EXPECT_EQ(PointControl::Instance->scoreAddText->text, "+1B");
  EXPECT_EQ(pad->adsNow, 0);
  EXPECT_EQ(pad->textCount->text, "0/<color=yellow>2</color>");
  EXPECT_EQ(Sent("rw_map1_speed1"), 1u);
  EXPECT_GE(PlayerControl::instance->GetSpeed(), PlayerControl::instance->maxSpeed)
      << "the grant is a speed boost";
}

TEST_F(SpeedPad, APadOfOneAdGrantsOnEveryWatchedAd) {
  // Changed on the running pad. With a target of 1 each ad completes the count, so the text goes
  // back to 0 every time.
  pad->adsCount = 1;
  const float before = PointControl::Instance->score;
  for (int visit = 1; visit <= 2; ++visit) {
    PutPlayer(OnPad());
    ASSERT_TRUE(WatchNextAd()) << visit;
    // The second visit expects two billion more than at the start, within 2000 points.
    EXPECT_NEAR(PointControl::Instance->score, before + visit * 1e9f, 2e9f * 1e-6f) << visit;
    EXPECT_EQ(pad->textCount->text, "0/<color=yellow>1</color>") << visit;
    PutPlayer(OffPad());
  }
}

TEST_F(SpeedPad, AClimberCrossingThePadIsOfferedNothing) {
  AiSmartBehaviour* climber = Levels::Instance->GetLevel(0)->levelAis->ais.front();
  auto* body = climber->gameObject().getComponent<engine::CharacterBody>();
  // Ads shown earlier in the session are allowed, so the number is compared with what it was
  // before the climber arrives.
  const std::size_t shown = presenter_->presented().size();
  // Only the climber is moved; the player stays off the pad and must keep both collider and
  // controls.
  body->teleport(OnPad(), body->transform().rotation());
  Seconds(3);
  EXPECT_EQ(presenter_->presented().size(), shown);
  EXPECT_TRUE(PlayerBody().colliderEnabled());
  EXPECT_TRUE(ControlsShown());
  EXPECT_EQ(pad->adsNow, 0);
}

class SpeedPadWithoutAds : public SpeedPad {
 protected:
  SpeedPadWithoutAds() { fillRate_ = 0; }
};

// No ad to show: nothing is counted and the controls come back.
TEST_F(SpeedPadWithoutAds, GivesTheControlsBackAndCountsNothing) {
  PutPlayer(OnPad());
  Seconds(2);
  // Ads of other formats do not matter here. The empty check comes first because an empty list has
  // no last element to read.
  EXPECT_TRUE(presenter_->presented().empty() ||
              presenter_->presented().back().format != "rewarded");
  EXPECT_EQ(pad->adsNow, 0);
  EXPECT_TRUE(ControlsShown());
}

}  // namespace
