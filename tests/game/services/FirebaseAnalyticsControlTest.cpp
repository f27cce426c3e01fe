/*
 * Drives the analytics component inside a real world and reads back what reached the analytics
 * service. Each fixture owns its world, recorded events and in-memory store, so counts and
 * once-only marks start empty in every test. A call passes through the component, which may
 * consult the store or the remote configuration component, and ends as an event with one
 * parameter. Both components are also reached through static pointers, which are state outside the
 * fixture.
 */
#include "game/services/FirebaseAnalyticsControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <variant>

#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "game/startup/RemoteConfigController.h"
#include "sdk/analytics/Analytics.h"

namespace {

using Value = std::variant<std::string, std::int64_t, double>;

class FirebaseAnalyticsControlTest : public ::testing::Test {
 protected:
  // The services are registered before any test can call make(), so the component finds them from
  // its first moment.
  FirebaseAnalyticsControlTest() {
    world_.setService<sdk::Analytics>(&analytics_);
    world_.setService<engine::Store>(&store_);
  }
  // Calling this twice in one test gives a second component on the same store, which is how a
  // later run of the game is imitated.
  FirebaseAnalyticsControl& make() {
    return world_.createObject("Analytics").addComponent<FirebaseAnalyticsControl>();
  }
  // Tests that leave this out run with no remote configuration component, so nothing can hold
  // events back.
  RemoteConfigController& remote() {
    return world_.createObject("RemoteConfig").addComponent<RemoteConfigController>();
  }
  std::size_t sent(const std::string& name) const { return analytics_.eventsNamed(name).size(); }

  engine::World world_;
  sdk::Analytics analytics_;
  engine::MemoryStore store_;
};

TEST_F(FirebaseAnalyticsControlTest,
       EveryEventCarriesOneParameterWithTheNameAndValueOfTheCatalogue) {
  auto& fa = make();
  ASSERT_EQ(FirebaseAnalyticsControl::Instance, &fa);
  // One call with the event it must produce. The event name and the parameter name are kept apart
  // because they differ for the ads and the resume button.
  struct Case {
    std::function<void()> call;
    const char* name;
    const char* param;
    // Variants compare the held type before the value, so an integer 1 does not match the text "1"
    // or a double 1.0.
    Value value;
  };
  // Sensitivity and respawn depend on the store, so each stands here once: a second sensitivity
  // call would send nothing, and a second respawn would carry 2. Position 42 has no name in the
  // enumeration and is expected as its number in text. The pass event carries "True" or "False",
  // capitalised, as text and not as a flag.
  const Case cases[] = {
      {[&] { fa.LogEventCheckPoint(3, 1); }, "lv3_checkpoint_1", "lv3_checkpoint_1",
       std::string("lv3_checkpoint_1")},
      {[&] { fa.LogEventRWSpeedMap(2, 0); }, "rw_map2_speed0", "rw_map2_speed0", std::int64_t{1}},
      {[&] { fa.LogEventAds(AdsPos::btnCloseShop); }, "ads_show", "position_ads",
       std::string("btnCloseShop")},
      {[&] { fa.LogEventAds(static_cast<AdsPos>(42)); }, "ads_show", "position_ads",
       std::string("42")},
      {[&] { fa.LogEventButtonNotks(); }, "button_notks", "button_notks", std::int64_t{1}},
      {[&] { fa.LogEventButtonSubmit(); }, "button_submit", "button_submit", std::int64_t{1}},
      {[&] { fa.LogEventButtonXRate(); }, "button_x_rate", "button_x_rate", std::int64_t{1}},
      {[&] { fa.LogEventButtonPause(); }, "button_pause", "button_pause", std::int64_t{1}},
      {[&] { fa.LogEventRWSpeed(); }, "rw_x2_speed", "rw_x2_speed", std::int64_t{1}},
      {[&] { fa.LogEventRWUnlockMap(); }, "rw_unlock_map", "rw_unlock_map", std::int64_t{1}},
      {[&] { fa.LogEventRWEgg(); }, "rw_egg", "rw_egg", std::int64_t{1}},
      {[&] { fa.LogEventEquipPet(); }, "equip_pet", "equip_pet", std::int64_t{1}},
      {[&] { fa.LogEventGachaPet(4); }, "gacha_egg_4", "gacha_egg_4", std::int64_t{1}},
      {[&] { fa.LogEventButtonSens(); }, "button_sensitivity", "button_sensitivity",
       std::int64_t{1}},
      {[&] { fa.LogEventButtonRespawn(); }, "button_resume", "button_resume_count",
       std::int64_t{1}},
      {[&] { fa.LogEventGate(12); }, "lv12_gate", "lv12_gate", std::string("lv12_gate")},
      {[&] { fa.LogEventPass(2, false); }, "lv2_pass", "lv2_pass", std::string("False")},
      {[&] { fa.LogEventPass(5, true); }, "lv5_pass", "lv5_pass", std::string("True")},
      {[&] { fa.LogEventBack(1); }, "lv1_back", "lv1_back", std::string("lv1_back")},
  };
  for (const auto& c : cases) {
    // Without this, events()[0] would still be the first case's event and the size would grow with
    // each pass.
    analytics_.clear();
    c.call();
    // A fatal check, because the next line indexes the list; the same holds for the parameter
    // count below.
    ASSERT_EQ(analytics_.events().size(), 1u) << c.name;
    const auto& e = analytics_.events()[0];
    EXPECT_EQ(e.name, c.name);
    ASSERT_EQ(e.parameters.size(), 1u) << c.name;
    EXPECT_EQ(e.parameters[0].name, c.param) << c.name;
    EXPECT_EQ(e.parameters[0].value, c.value) << c.name;
  }
}

// Checkpoint, map speed and ads events depend on isFetching, while the gate and plain speed events
// go out regardless. The flag is flipped by hand, so no real fetch is needed.
TEST_F(FirebaseAnalyticsControlTest, ThreeEventsAreDroppedWhileAFetchIsUnderWay) {
  auto& fa = make();
  auto& rc = remote();
  ASSERT_TRUE(rc.isFetching) << "true from construction, before any fetch";
  // Sends three events that can be dropped and two that cannot, so every round shows both
  // behaviours side by side.
  auto sendAll = [&] {
    fa.LogEventCheckPoint(1, 0);
    fa.LogEventRWSpeedMap(1, 2);
    fa.LogEventAds(AdsPos::btnRespawn);
    fa.LogEventGate(1);
    fa.LogEventRWSpeed();
  };
  sendAll();
  EXPECT_EQ(sent("lv1_checkpoint_0"), 0u);
  EXPECT_EQ(sent("rw_map1_speed2"), 0u);
  EXPECT_EQ(sent("ads_show"), 0u);
  EXPECT_EQ(sent("lv1_gate"), 1u);
  EXPECT_EQ(sent("rw_x2_speed"), 1u);
  // The two numbers are the map and the speed as passed in. The log line must therefore be written
  // before the decision to drop.
  EXPECT_TRUE(world_.log().contains("LogEventRWSpeedMap: 1 - 2")) << "written even when dropped";

  rc.isFetching = false;
  sendAll();
  // One and not two: the event dropped in the first round is lost, not queued for when the fetch
  // ends.
  EXPECT_EQ(sent("lv1_checkpoint_0"), 1u);
  EXPECT_EQ(sent("rw_map1_speed2"), 1u);
  EXPECT_EQ(sent("ads_show"), 1u);

  rc.isFetching = true;  // a re-fetch after a return to the foreground
  sendAll();
  EXPECT_EQ(sent("lv1_checkpoint_0"), 1u);
  EXPECT_EQ(sent("ads_show"), 1u);
  // One gate event for each of the three rounds, whatever the flag was.
  EXPECT_EQ(sent("lv1_gate"), 3u);
}

TEST_F(FirebaseAnalyticsControlTest, WithoutARemoteConfigurationComponentNothingIsDropped) {
  auto& fa = make();
  // The pointer is static, so a component left registered by an earlier test in the same process
  // would show up here.
  ASSERT_EQ(RemoteConfigController::instance, nullptr);
  fa.LogEventCheckPoint(2, 3);
  EXPECT_EQ(sent("lv2_checkpoint_3"), 1u);
}

TEST_F(FirebaseAnalyticsControlTest, SensitivityIsSentOncePerInstallation) {
  {
    // The inner scope ends the use of this reference before the component behind it is destroyed
    // for good.
    auto& fa = make();
    for (int i = 0; i < 5; ++i) fa.LogEventButtonSens();
    EXPECT_EQ(sent("button_sensitivity"), 1u);
    EXPECT_TRUE(store_.hasKey("EVENT_SENS"));
    world_.destroy(fa.gameObject());
    // Instance is checked only after a step, so the test does not demand that destroy() acts at
    // once.
    world_.step(1.0 / 60);
  }
  EXPECT_EQ(FirebaseAnalyticsControl::Instance, nullptr);
  make().LogEventButtonSens();  // a later run on the same store
  // Still one: the new component finds EVENT_SENS in the store, so the mark outlives the object
  // that wrote it.
  EXPECT_EQ(sent("button_sensitivity"), 1u);
}

// The value sent is the stored count after adding this press: 1, 2, 3 from an empty store.
TEST_F(FirebaseAnalyticsControlTest, RespawnPressesAreCountedAcrossRuns) {
  auto& fa = make();
  fa.LogEventButtonRespawn();
  fa.LogEventButtonRespawn();
  fa.LogEventButtonRespawn();
  auto events = analytics_.eventsNamed("button_resume");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].parameters[0].value, Value(std::int64_t{3}));
  EXPECT_EQ(store_.getInt("button_resume_count"), 3);

  // Changing the store under a live component shows that the count is read again at each press: 41
  // becomes 42, where a count cached in the component would give 4.
  store_.setInt("button_resume_count", 41);
  fa.LogEventButtonRespawn();
  EXPECT_EQ(analytics_.events().back().parameters[0].value, Value(std::int64_t{42}));

  // The count is held at its top rather than wrapping to a negative one.
  store_.setInt("button_resume_count", std::numeric_limits<int>::max());
  // Adding one to the largest int would overflow, so the press is still reported but both the
  // event and the store keep the maximum.
  fa.LogEventButtonRespawn();
  EXPECT_EQ(analytics_.events().back().parameters[0].value,
            Value(std::int64_t{std::numeric_limits<int>::max()}));
  EXPECT_EQ(store_.getInt("button_resume_count"), std::numeric_limits<int>::max());
}

TEST_F(FirebaseAnalyticsControlTest, TheCatalogueSurvivesSceneLoads) {
  auto& fa = make();
  // No scene is loaded here; survival is judged from the scene index of -1 alone.
  EXPECT_EQ(fa.gameObject().sceneIndex(), -1);
}

}  // namespace
