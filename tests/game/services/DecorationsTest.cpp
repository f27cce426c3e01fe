#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSizeTable.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/util/Json.h"
#include "game/services/AnimEvent.h"
#include "game/services/AutoRotateAxis.h"
#include "game/services/RotateText.h"
#include "game/services/ScalerBG.h"
#include "game/services/TextureMovement.h"
#include "tests/support/Stepping.h"

namespace {

void run(engine::World& w, double seconds) {
  tide_test::stepSeconds(w, seconds);
}

// A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
// keeps a rounding error from making acos return NaN. A dot product of 0.7071 gives 2 x 45 = 90
// degrees.
float degreesBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(AutoRotateAxis, TurnsOnceRoundInFourSecondsAndStopsWhereItStarted) {
  engine::World w;
  auto& o = w.createObject("Portal");
  o.transform().setEulerAngles({0, 30, 0});
  const glm::quat start = o.transform().rotation();
  auto& r = o.addComponent<AutoRotateAxis>();
  r.loop = false;
  run(w, 1);
  // The default speed is 360 degrees in 4 seconds, or 1.5 a frame, so 1.6 allows for one frame
  // either way.
  EXPECT_NEAR(r.angle, 90, 1.6);
  EXPECT_NEAR(degreesBetween(o.transform().rotation(), start), 90, 1.6);
  // This brings the total to 4.1 seconds, which would be 369 degrees without the stop. The angle
  // must be held at exactly 360 so that the object ends in its starting pose.
  run(w, 3.1);
  EXPECT_FLOAT_EQ(r.angle, 360);
  EXPECT_FALSE(r.enabled()) << "off after one full turn";
  EXPECT_LT(degreesBetween(o.transform().rotation(), start), 0.1f);
  run(w, 1);
  EXPECT_FLOAT_EQ(r.angle, 360);
}

TEST(AutoRotateAxis, LoopsWrapTheAngleAndAZeroAxisNeverTurns) {
  struct Case {
    const char* name;
    glm::vec3 axis;
    AutoRotateAxis::Space space;
    bool turns;
  };
  // A nearly zero axis counts as zero, since it gives no usable direction. An axis of length 5
  // must turn at the same speed as one of length 1.
  const Case cases[] = {{"zero axis", {0, 0, 0}, AutoRotateAxis::Space::Local, false},
                        {"tiny axis", {0, 0.000001f, 0}, AutoRotateAxis::Space::Local, false},
                        {"unnormalised local", {0, 5, 0}, AutoRotateAxis::Space::Local, true},
                        {"world x", {1, 0, 0}, AutoRotateAxis::Space::World, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    auto& o = w.createObject("Egg");
    // The quarter turn about y makes the order of rotations matter for the world x case: turning
    // about the object's own x would end in another pose.
    o.transform().setEulerAngles({0, 90, 0});
    const glm::quat start = o.transform().rotation();
    auto& r = o.addComponent<AutoRotateAxis>();
    r.axis = c.axis;
    r.space = c.space;
    run(w, 5);  // 450 degrees
    if (!c.turns) {
      EXPECT_EQ(r.angle, 0);
      EXPECT_LT(degreesBetween(o.transform().rotation(), start), 0.1f);
      continue;
    }
    EXPECT_NEAR(r.angle, 90, 1.6) << "wrapped into 0..360";
    EXPECT_TRUE(r.enabled());
    const glm::quat q = glm::angleAxis(glm::radians(r.angle), glm::normalize(c.axis));
    // A turn multiplied on the right is about the object's own axes, and one on the left is about
    // the world's.
    const glm::quat expected = c.space == AutoRotateAxis::Space::Local ? start * q : q * start;
    EXPECT_LT(degreesBetween(o.transform().rotation(), expected), 0.1f);
  }
}

TEST(TextureMovement, TheDefaultSpeedScrollsOneWidthEveryTenSecondsOnTheRenderersOwnMaterial) {
  engine::World w;
  auto shared = std::make_shared<engine::Material>();
  auto& a = w.createObject("Wave").addComponent<engine::ShapeRenderer>();
  auto& b = w.createObject("OtherWave").addComponent<engine::ShapeRenderer>();
  a.sharedMaterial = shared;
  b.sharedMaterial = shared;
  auto& move = a.gameObject().addComponent<TextureMovement>();
  move.meshRenderer = &a;
  move.onEnable();  // the renderer is set after the component was added
  run(w, 10);
  // Reading through material() gives this renderer's own material, and 10 seconds at 0.1 a second
  // make an offset of 1. The shared one is checked separately below.
  const glm::vec2 offset = a.material().textureOffset(engine::Material::kMainTex);
  EXPECT_NEAR(offset.x, 1.0f, 0.02f);
  EXPECT_EQ(offset.y, 0.0f);
  run(w, 5);
  EXPECT_NEAR(a.material().textureOffset(engine::Material::kMainTex).x, 1.5f, 0.02f)
      << "grows without wrapping";
  EXPECT_EQ(shared->textureOffset(engine::Material::kMainTex), glm::vec2(0.0f))
      << "the shared material keeps still";
  EXPECT_EQ(b.sharedMaterial, shared);

  // Added with no renderer set: the one on its own object scrolls.
  auto& own = w.createObject("Sea").addComponent<engine::ShapeRenderer>();
  own.sharedMaterial = shared;
  auto& sea = own.gameObject().addComponent<TextureMovement>();
  // The renderer is already found when addComponent returns, so it has to be on the object before
  // the component is added.
  EXPECT_EQ(sea.meshRenderer, &own);
  run(w, 1);
  EXPECT_NEAR(own.material().textureOffset(engine::Material::kMainTex).x, 0.1f, 0.02f);
  EXPECT_EQ(shared->textureOffset(engine::Material::kMainTex), glm::vec2(0.0f));
}

TEST(RotateText, ALabelTurnsTheWayTheCameraLooksAfterItHasMoved) {
  engine::World w;
  auto& eye = w.createObject("Main Camera");
  eye.addComponent<engine::Camera>();
  // Turns the camera 5 degrees in every update. A label that copied the rotation before this ran
  // would lag by one step, far over the 0.1 degree allowed.
  struct Turn : engine::Component {
    void update() override { transform().setEulerAngles({10, transform().eulerAngles().y + 5, 0}); }
  };
  eye.addComponent<Turn>();
  auto& label = w.createObject("Label");
  auto& rotate = label.addComponent<RotateText>();
  // The camera is looked up when the component is added, so it is created before the label.
  ASSERT_EQ(rotate.cam, &eye.transform());
  run(w, 0.5);
  EXPECT_LT(degreesBetween(label.transform().rotation(), eye.transform().rotation()), 0.1f);
}

TEST(ScalerBG, FillsTheCanvasHeightAndScalesUpOnScreensWiderThanSixteenByNine) {
  struct Case {
    glm::vec2 screen;
    float scale;
  };
  // The scale is the screen's proportions over 16:9, and not less than 1. 2400 x 1080 gives 2.222
  // / 1.778 = 1.25, while 1440 x 1080 would give 0.75 and stays at 1.
  for (const Case& c :
       {Case{{2400, 1080}, 1.25f}, Case{{1920, 1080}, 1.0f}, Case{{1440, 1080}, 1.0f}}) {
    SCOPED_TRACE(c.screen.x);
    engine::World w;
    auto& events = w.addSystem<engine::UiEventSystem>(w);
    events.setScreenSize(c.screen);
    auto& sprites = w.emplaceService<engine::SpriteSizeTable>();
    // A sprite twice as wide as it is high, so the expected width below is twice the canvas
    // height.
    sprites.set("bg_loading", {2048, 1024});
    auto& root = w.createObject("Canvas");
    root.addComponent<engine::RectTransform>();
    auto& canvas = root.addComponent<engine::Canvas>();
    auto& bg = w.createObject("Background", &root.transform());
    auto& rect = bg.addComponent<engine::RectTransform>();
    bg.addComponent<engine::Image>().sprite = "bg_loading";
    auto& scaler = bg.addComponent<ScalerBG>();
    scaler.canvas = &canvas;
    w.step(1.0 / 60);
    const float h = root.getComponent<engine::RectTransform>()->size().y;
    // The size of the rect fits the canvas height; the extra for wide screens goes into the local
    // scale alone, so the two are checked apart.
    EXPECT_NEAR(rect.size().y, h, 0.01f);
    EXPECT_NEAR(rect.size().x, 2 * h, 0.01f) << "at the sprite's proportions";
    EXPECT_NEAR(bg.transform().localScale().x, c.scale, 0.0001f);
    EXPECT_NEAR(bg.transform().localScale().y, c.scale, 0.0001f);
    EXPECT_EQ(bg.transform().localScale().z, 1.0f);
  }
}

TEST(AnimEvent, AClipRaisesEachListAtItsFrame) {
  engine::World w;
  w.addSystem<engine::AnimationSystem>();
  auto& o = w.createObject("Reveal");
  auto& relay = o.addComponent<AnimEvent>();
  std::vector<std::string> heard;
  // The callbacks of one list run in the order they were added. Nothing is set for Call3, which
  // covers the empty list.
  relay.act = {[&] { heard.push_back("crack"); }, [&] { heard.push_back("sound"); }};
  relay.act2 = {[&] { heard.push_back("change"); }};
  auto doc = engine::json::parse(
      R"({"name": "reveal", "length": 1.0, "tracks": [],
          "events": [{"time": 0.3, "function": "Call"}, {"time": 0.8, "function": "Call2"},
                     {"time": 0.9, "function": "Call3"}]})");
  ASSERT_TRUE(doc);
  std::string error;
  auto clip = engine::AnimationClip::fromJson(*doc, &error);
  ASSERT_TRUE(clip) << error;
  auto& animator = o.addComponent<engine::Animator>();
  animator.addState("reveal", std::make_shared<const engine::AnimationClip>(std::move(*clip)));
  animator.play("reveal");
  // Half a second passes only the event at 0.3.
  run(w, 0.5);
  EXPECT_EQ(heard, (std::vector<std::string>{"crack", "sound"}));
  // At 1.1 seconds the events at 0.8 and 0.9 have passed too. Even a looping clip would be only
  // 0.1 into its next round, short of raising the first list again.
  run(w, 0.6);
  EXPECT_EQ(heard, (std::vector<std::string>{"crack", "sound", "change"}))
      << "an empty list raises nothing";
  EXPECT_FALSE(w.log().contains("Call3")) << "Call3 is known, with nothing to raise";
}

}  // namespace
