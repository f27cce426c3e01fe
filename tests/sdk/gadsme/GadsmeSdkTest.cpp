#include "sdk/gadsme/GadsmeSdk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"
#include "sdk/gadsme/GadsmePlacement.h"
#include "tests/support/Stepping.h"

namespace {

// A camera at the origin looking along +z and a 16 x 8 surface 20 units ahead facing it, on
// a stand-in that loads at once and always fills with USD.
struct InSceneWorld {
  explicit InSceneWorld(sdk::GadsmeProfile p = quick()) {
    sdk = &world.addSystem<sdk::GadsmeSdk>(world, p);
    auto& eye = world.createObject("Main Camera");
    camera = &eye.addComponent<engine::Camera>();
    surfaceObject = &world.createObject("AdSurface");
    surfaceObject->transform().setPosition({0, 0, 20});
    surfaceObject->transform().setEulerAngles({0, 180, 0});  // its face (+z) towards the camera
    shape = &surfaceObject->addComponent<engine::ShapeRenderer>(engine::Shape::Quad,
                                                                glm::vec3(16, 8, 0), glm::vec4(1));
    placement = &surfaceObject->addComponent<sdk::GadsmePlacement>();
    placement->placementId = "billboard";
    placement->size = {16, 8};
    placement->surface = shape;
    sdk->SetMainCamera(camera);
    sdk->Impression.add([this](const sdk::GadsmeImpressionData& d) { paid.push_back(d); });
    sdk->PlacementViewable.add([this](const sdk::GadsmePlacementInfo&) { ++viewable; });
    sdk->PlacementVisible.add([this](const sdk::GadsmePlacementInfo&) { ++visible; });
    sdk->Init();
  }
  static sdk::GadsmeProfile quick() {
    sdk::GadsmeProfile p;
    p.placementLatency = 0;
    p.contentLatency = 0;
    p.fillRate = 1;
    p.clickRate = 0;
    p.audioAdInterval = 0;
    p.currencies = {{"USD", 1, 1}};
    p.creatives = {{"Driftwood Cola", "DRIFTWOOD", "Cold as the tide", {}, {}}};
    return p;
  }
  // Steps until the content is up, so the viewing clock starts at a known frame.
  void untilShowing() {
    tide_test::stepUntil(
        world, [&] { return placement->state() == sdk::GadsmePlacement::State::Showing; },
        10 / 60.0);
    ASSERT_EQ(placement->state(), sdk::GadsmePlacement::State::Showing);
  }
  void run(double seconds) { tide_test::stepSeconds(world, seconds); }
  void lookAway() { camera->transform().setEulerAngles({0, 180, 0}); }

  engine::World world;
  sdk::GadsmeSdk* sdk = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* surfaceObject = nullptr;
  engine::ShapeRenderer* shape = nullptr;
  sdk::GadsmePlacement* placement = nullptr;
  std::vector<sdk::GadsmeImpressionData> paid;
  int viewable = 0, visible = 0;
};

TEST(GadsmeSdk, ASurfaceInFullViewBecomesViewableAfterOneSecondAndPaysOnce) {
  InSceneWorld s;
  s.untilShowing();
  ASSERT_TRUE(s.placement->content());
  EXPECT_EQ(s.placement->content()->advertiser, "Driftwood Cola");
  auto art = s.shape->material().texture(engine::Material::kMainTex);
  ASSERT_TRUE(art) << "the content's poster is on the surface";
  EXPECT_EQ(art->kind, engine::TextureArt::Kind::Billboard);
  EXPECT_EQ(art->headline, "DRIFTWOOD");
  // 57 frames are still short of a second; the 6 frames of the next run bring it to 1.05 s.
  s.run(0.95);
  EXPECT_FLOAT_EQ(s.placement->screenFraction(), 1.0f);
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.viewable, 0);
  EXPECT_TRUE(s.paid.empty());
  s.run(0.1);
  EXPECT_EQ(s.viewable, 1);
  ASSERT_EQ(s.paid.size(), 1u);
  EXPECT_EQ(s.paid[0].currency, "USD");
  EXPECT_GT(s.paid[0].netRevenue, 0);
  EXPECT_EQ(s.paid[0].contentId, s.placement->content()->contentId);
  s.run(5);
  EXPECT_EQ(s.paid.size(), 1u) << "one content pays once";
  // Becoming visible is reported once, not for each frame in view.
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.sdk->impressionCount(), 1);
}

TEST(GadsmeSdk, WhatTheCameraDoesNotHoldForASecondEarnsNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas below captures anything.
    void (*setUp)(InSceneWorld&);
  };
  const Case cases[] = {
      {"behind the camera", [](InSceneWorld& s) { s.lookAway(); }},
      {"turned away from the camera",
       [](InSceneWorld& s) {
         // Undoes the half turn from the constructor, so the face points away from the camera.
         s.surfaceObject->transform().setEulerAngles({0, 0, 0});
       }},
      {"on an inactive map", [](InSceneWorld& s) { s.surfaceObject->setActive(false); }},
      {"beyond the far clip plane", [](InSceneWorld& s) { s.camera->setClipPlanes(0.3f, 15); }},
      {"no main camera handed over", [](InSceneWorld& s) { s.sdk->SetMainCamera(nullptr); }},
      {"under a full-screen ad", [](InSceneWorld& s) { s.world.time().suspended = true; }},
      {"only a third on screen",
       [](InSceneWorld& s) {
         // The view reaches 20 * tan(30 degrees) * 16/9 = 20.5 to each side at the surface, so its
         // edge lies at -23.2 + 20.5 = -2.7. Of the surface, which spans -8 to 8, about 5.3 of 16
         // units are in view: a third.
         s.camera->transform().setPosition({-23.2f, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InSceneWorld s;
    // The content is up before the case changes anything, so a missing payment comes from the
    // viewing and not from a failed load. Each case gets a world of its own.
    s.untilShowing();
    c.setUp(s);
    s.run(3);
    EXPECT_EQ(s.viewable, 0);
    EXPECT_TRUE(s.paid.empty());
  }
}

TEST(GadsmeSdk, ASurfaceThatLeavesTheScreenAt0_9SecondsStartsItsSecondOver) {
  InSceneWorld s;
  s.untilShowing();
  s.run(0.9);
  s.lookAway();
  s.run(0.5);
  EXPECT_TRUE(s.paid.empty());
  EXPECT_EQ(s.placement->viewSeconds(), 0);
  s.camera->transform().setEulerAngles({0, 0, 0});
  // Time added up across the gap would be 1.8 s by now and would have paid; a fresh start stands
  // at 0.9 s.
  s.run(0.9);
  EXPECT_TRUE(s.paid.empty()) << "0.9 s again is still short of a second";
  s.run(0.2);
  // The new count reaches 1.1 s.
  EXPECT_EQ(s.paid.size(), 1u);
  // Away from the scene for a while (an inactive map) counts as leaving the screen.
  InSceneWorld t;
  t.untilShowing();
  t.run(0.9);
  t.surfaceObject->setActive(false);
  t.run(1);
  t.surfaceObject->setActive(true);
  // Again 0.9 + 0.9 s in view, with the break made by the surface and not by the camera.
  t.run(0.9);
  EXPECT_TRUE(t.paid.empty());
}

TEST(GadsmeSdk, TheShareOnScreenCountsTheSurfaceSeenFromTheCamera) {
  InSceneWorld s;
  const float aspect = 16.0f / 9.0f;
  // No step is needed, as the share comes straight from the transforms passed in. At 20 units the
  // view reaches 20.5 sideways and 11.5 up and down, so the 16 x 8 surface fits whole.
  EXPECT_FLOAT_EQ(
      sdk::GadsmeSdk::ScreenFraction(*s.camera, aspect, s.surfaceObject->transform(), {16, 8}),
      1.0f);
  // The camera's left edge through the middle of the surface: the right half on screen.
  const float halfWidth = 20 * std::tan(glm::radians(30.0f)) * aspect;
  s.camera->transform().setPosition({-halfWidth, 0, 0});
  EXPECT_FLOAT_EQ(
      sdk::GadsmeSdk::ScreenFraction(*s.camera, aspect, s.surfaceObject->transform(), {16, 8}),
      0.5f);
  s.lookAway();
  EXPECT_EQ(
      sdk::GadsmeSdk::ScreenFraction(*s.camera, aspect, s.surfaceObject->transform(), {16, 8}),
      0.0f);
}

TEST(GadsmeSdk, FailuresRetryAndPaidContentIsReplacedAfterItsTime) {
  sdk::GadsmeProfile p = InSceneWorld::quick();
  p.fillRate = 0;
  p.retrySeconds = 1;
  InSceneWorld empty(p);
  int failed = 0;
  // Added after Init, yet it still catches the first failure, since no frame has been stepped.
  empty.sdk->AdContentFailed.add([&](const sdk::GadsmeAdContentInfo&) { ++failed; });
  empty.run(3.2);
  // Failures fall near 0, 1, 2 and 3 s; a fifth would come after the 3.2 s run.
  EXPECT_EQ(failed, 4) << "at once, then after each retry";
  EXPECT_FALSE(empty.placement->content());
  EXPECT_TRUE(empty.paid.empty());

  // Starts from a fresh profile to drop the zero fill rate and the short retry.
  p = InSceneWorld::quick();
  p.refreshSeconds = 2;
  p.currencies = {{"USD", 1, 1}, {"EUR", 1, 0.9}};
  InSceneWorld refresh(p);
  refresh.run(12);
  // One second of viewing and two more until replacement would put payments near 1, 4, 7 and 10 s,
  // hence at least four in 12 s.
  EXPECT_GE(refresh.paid.size(), 4u);
  std::set<std::string> contents, currencies;
  for (const auto& d : refresh.paid) {
    contents.insert(d.contentId);
    currencies.insert(d.currency);
  }
  // The set drops repeated ids, so equal sizes mean that no content was paid for twice.
  EXPECT_EQ(contents.size(), refresh.paid.size()) << "each content pays once";
  EXPECT_EQ(currencies, (std::set<std::string>{"EUR", "USD"}));
}

TEST(GadsmeSdk, AudioAdsRunOnTheirOwnTimer) {
  sdk::GadsmeProfile p = InSceneWorld::quick();
  p.audioAdInterval = 2;
  p.audioDuration = 1;
  p.audioFillRate = 1;
  p.audioIncompleteRate = 0;
  InSceneWorld s(p);
  std::vector<std::string> events;
  s.sdk->AudioAdLoad.add([&](const sdk::GadsmeAudioAdInfo&) { events.push_back("load"); });
  s.sdk->AudioAdReady.add([&](const sdk::GadsmeAudioAdInfo&) { events.push_back("ready"); });
  s.sdk->AudioAdPlaying.add([&](const sdk::GadsmeAudioAdInfo&) { events.push_back("play"); });
  s.sdk->AudioAdFinished.add([&](const sdk::GadsmeAudioAdInfo&, bool complete) {
    events.push_back(complete ? "done" : "cut");
  });
  s.run(1.9);
  EXPECT_TRUE(events.empty());
  // Now at 3.4 s: the ad that started near 2 s has played its one second, and the next is not due
  // before 4 s.
  s.run(1.5);
  EXPECT_EQ(events, (std::vector<std::string>{"load", "ready", "play", "done"}));
}

// The SDK keeps the placements it found between frames: one added later is found, one whose
// object is destroyed (or made inactive) is no longer looked at, and one re-enabled is again.
TEST(GadsmeSdk, PlacementsAddedLaterAreFoundAndDestroyedOnesDropped) {
  InSceneWorld s;
  s.untilShowing();
  auto& later = s.world.createObject("LaterSurface");
  // Has no surface to draw on, and still has to be found and reach Showing within six frames.
  auto& second = later.addComponent<sdk::GadsmePlacement>();
  second.placementId = "later";
  s.run(0.1);
  EXPECT_EQ(second.state(), sdk::GadsmePlacement::State::Showing);

  s.surfaceObject->setActive(false);
  s.run(0.1);
  // The value is the one from before the object was switched off, since nothing updates it
  // meanwhile.
  EXPECT_FLOAT_EQ(s.placement->screenFraction(), 1.0f) << "an inactive placement is not looked at";
  s.surfaceObject->setActive(true);
  s.lookAway();
  s.run(0.1);
  EXPECT_FLOAT_EQ(s.placement->screenFraction(), 0.0f) << "looked at again once active";

  // Both later and second refer to what is destroyed here, so neither may be used below.
  s.world.destroy(later);
  s.camera->transform().setEulerAngles({0, 0, 0});
  s.run(0.5);  // would step a freed placement if the kept list outlived the sweep
  EXPECT_FLOAT_EQ(s.placement->screenFraction(), 1.0f);
}

TEST(GadsmeProfile, ReadsItsMembersAndHoldsValuesToTheirRange) {
  auto p = sdk::GadsmeProfile::FromJson(
      R"({"fillRate": 3, "netRevenueUsd": 0.004, "currencies": [{"code": "GBP", "weight": 2}],
          "creatives": [{"advertiser": "A"}, {"headline": "no advertiser"}]})");
  // The 3 in the text is cut down to the top of the range.
  EXPECT_EQ(p.fillRate, 1.0);
  EXPECT_EQ(p.netRevenueUsd, 0.004);
  ASSERT_EQ(p.currencies.size(), 1u);
  EXPECT_EQ(p.currencies[0].code, "GBP");
  // The creative without an advertiser is dropped, and the one without a headline shows its
  // advertiser's name instead.
  ASSERT_EQ(p.creatives.size(), 1u);
  EXPECT_EQ(p.creatives[0].headline, "A");
  EXPECT_EQ(sdk::GadsmeProfile::FromJson("[]").creatives.size(), 1u) << "a plain poster";
  std::string error;
  sdk::GadsmeProfile shipped;
  ASSERT_TRUE(sdk::GadsmeProfile::Load(TIDE_SOURCE_DIR "/content/sdk/gadsme.json", shipped, error))
      << error;
  EXPECT_GE(shipped.creatives.size(), 3u);
  EXPECT_FALSE(sdk::GadsmeProfile::Load("/nonexistent.json", shipped, error));
}

}  // namespace
