#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/gameplay/PlayerControl.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/SliderPro.h"
#include "sdk/analytics/Analytics.h"
#include "tests/support/Stepping.h"

namespace {

// A slider alone on a 1920 x 1080 screen (one canvas unit per pixel), centred, with a fill as
// wide as itself and a knob anchored at its left end.
struct SliderScene {
  // Must come before `events`, whose initialiser uses it; members are initialised in the order
  // they are declared.
  engine::World world;
  engine::UiEventSystem& events = world.addSystem<engine::UiEventSystem>(world);
  SliderPro* slider = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::RectTransform* knob = nullptr;
  engine::Image* fill = nullptr;
  int ups = 0;

  // The width is variable so that a test can make the bar narrower than the knob's margins.
  explicit SliderScene(float width = 300) {
    events.setScreenSize({1920, 1080});
    auto& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    auto& o = world.createObject("Slider", &canvas.transform());
    rect = &o.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                          {width, 40});
    o.addComponent<engine::Image>();
    auto& f = world.createObject("Fill", &o.transform());
    f.addComponent<engine::RectTransform>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    fill = &f.addComponent<engine::Image>();
    fill->type = engine::Image::Type::Filled;
    // The fill covers the slider, so it is taken out of hit testing to let presses reach the
    // slider's own image.
    fill->raycastTarget = false;
    auto& k = world.createObject("Handle", &o.transform());
    // Anchored at the left end, so anchoredPosition.x is the distance from there: 150 is the
    // middle of a 300-wide bar.
    knob = &k.addComponent<engine::RectTransform>().place({0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 60});
    slider = &o.addComponent<SliderPro>();
    slider->Fill = fill;
    slider->Handle = knob;
    // Captures this scene's address, so the scene must stay where it was constructed.
    slider->actOnUp = [this] { ++ups; };
    world.step(1.0 / 60);
  }
  // A screen point at local x across the slider's centre line.
  static glm::vec2 At(float localX) { return {960 + localX, 540}; }
};

// The value is (localX + 150) / 300, and the knob sits at value * 300, held between 20 and 280. A
// press at -90 gives 60 / 300 = 0.2 with the knob at 60. A press at 141 gives 0.97, where the knob
// would be at 291 but stops at 280: the margins limit the knob, not the value.
TEST(SliderPro, APressSetsTheValueFromThePointerAndTheKnobKeepsItsMargins) {
  struct Case {
    // Measured from the slider's centre, whereas `knob` below is measured from its left end.
    float localX;
    float value, knob;
  };
  for (const Case c : {Case{0, 0.5f, 150}, Case{-150, 0, 20}, Case{150, 1, 280},
                       Case{-90, 0.2f, 60}, Case{141, 0.97f, 280}}) {
    // A new scene for each case, because the pointer is pressed and never released.
    SliderScene s;
    s.events.pointerDown(0, SliderScene::At(c.localX));
    EXPECT_NEAR(s.slider->Value(), c.value, 1e-5) << c.localX;
    EXPECT_NEAR(s.fill->fillAmount(), c.value, 1e-5) << c.localX;
    EXPECT_NEAR(s.knob->anchoredPosition.x, c.knob, 1e-3) << c.localX;
    EXPECT_EQ(s.knob->anchoredPosition.y, 0) << c.localX;
  }
}

TEST(SliderPro, ValuesAreClampedAndABarNarrowerThanItsMarginsHoldsTheKnobAtTheLowerOne) {
  SliderScene s;
  s.slider->Value(-0.5f);
  EXPECT_EQ(s.slider->Value(), 0);
  s.slider->Value(3);
  EXPECT_EQ(s.slider->Value(), 1);
  EXPECT_EQ(s.knob->anchoredPosition.x, 280);

  // With a width of 30 the upper limit is 30 - 20 = 10, below the lower limit of 20. The lower one
  // has to win, so the knob stays at 20 for each value.
  SliderScene narrow(30);
  for (float v : {0.0f, 0.5f, 1.0f}) {
    narrow.slider->Value(v);
    EXPECT_EQ(narrow.knob->anchoredPosition.x, 20) << v;
  }
}

// A tap moves the slider but applies nothing; only the end of a drag raises actOnUp, once.
TEST(SliderPro, OnlyTheEndOfADragRaisesItsEvent) {
  SliderScene s;
  s.events.pointerDown(0, SliderScene::At(-90));
  s.events.pointerUp(0, SliderScene::At(-90));
  EXPECT_NEAR(s.slider->Value(), 0.2f, 1e-5);
  EXPECT_EQ(s.ups, 0);

  s.events.pointerDown(0, SliderScene::At(0));
  s.events.pointerMove(0, SliderScene::At(30));
  // Local x 60 is 210 units from the left end, and 210 / 300 = 0.7.
  s.events.pointerMove(0, SliderScene::At(60));
  EXPECT_NEAR(s.slider->Value(), 0.7f, 1e-5) << "the value follows the drag";
  EXPECT_EQ(s.ups, 0);
  s.events.pointerUp(0, SliderScene::At(60));
  EXPECT_EQ(s.ups, 1);
}

// The settings popup on the shipped play screen, at 1280 x 720, with the sound player, the
// player control and the analytics catalogue it talks to (no ads: closing goes on at once).
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    store.setFloat("Sens", 0.3f);  // 0.75 of maxSens 0.4
    store.setFloat("MusicVolume", 0.4f);
    store.setFloat("SoundVolume", 0.6f);
    world.setService<engine::Store>(&store);
    world.setService<engine::AudioBackend>(&backend);
    world.setService<sdk::Analytics>(&analytics);
    world.addSystem<engine::TweenSystem>(world);
    events.setScreenSize({1280, 720});

    auto& audioObject = world.createObject("AudioControl");
    audioObject.setActive(false);
    audio = &audioObject.addComponent<AudioControl>();
    audio->fxSource = &audioObject.addComponent<engine::AudioSource>();
    audio->footStepSource = &audioObject.addComponent<engine::AudioSource>();
    audioObject.setActive(true);
    player = &world.createObject("PlayerControl").addComponent<PlayerControl>();
    world.createObject("Analytics").addComponent<FirebaseAnalyticsControl>();

    PlayScreenLayouts layouts;
    std::string error;
    ASSERT_TRUE(PlayScreenLayouts::Load(TIDE_SOURCE_DIR "/content", layouts, error)) << error;
    ASSERT_TRUE(PlayScreen::Build(world, layouts, screen, error)) << error;
    popup = screen.popupSetting;
    ASSERT_NE(popup, nullptr);
    Seconds(0.1);
  }
  void Seconds(double s) { tide_test::stepSeconds(world, s); }
  engine::UiRect RectOf(const std::string& name) {
    return screen.find(name)->getComponent<engine::RectTransform>()->screenRect();
  }
  void Tap(const std::string& name) {
    glm::vec2 at = RectOf(name).center();
    events.pointerDown(0, at);
    events.pointerUp(0, at);
  }
  // Presses the slider at fraction `from` of its width, drags to `to` and lets go.
  void Drag(const std::string& slider, float from, float to) {
    engine::UiRect r = RectOf(slider);
    auto at = [&](float f) { return glm::vec2(r.min.x + f * r.size().x, r.center().y); };
    events.pointerDown(0, at(from));
    events.pointerMove(0, at((from + to) * 0.5f));
    events.pointerMove(0, at(to));
    events.pointerUp(0, at(to));
  }
  std::size_t Sent(const std::string& name) const { return analytics.eventsNamed(name).size(); }

  // The store, audio backend and analytics are declared before the world that holds pointers to
  // them, so they are destroyed after it.
  engine::MemoryStore store;
  engine::NullAudioBackend backend;
  sdk::Analytics analytics{nullptr};
  engine::World world;
  engine::UiEventSystem& events = world.addSystem<engine::UiEventSystem>(world);
  AudioControl* audio = nullptr;
  PlayerControl* player = nullptr;
  PlayScreen screen;
  PopupSetting* popup = nullptr;
};

TEST_F(Settings, ThePauseButtonOpensThePopupAtTheStoredValues) {
  EXPECT_FALSE(popup->gameObject().activeSelf());
  Tap("BtnPause");
  EXPECT_TRUE(popup->gameObject().activeSelf());
  // Checked before any frame runs, so this is the animation's starting scale.
  EXPECT_EQ(popup->main->transform().localScale().x, 0.7f) << "it grows in from 0.7";
  EXPECT_EQ(Sent("button_pause"), 1u);
  Seconds(0.5);
  EXPECT_NEAR(popup->main->transform().localScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(popup->mainCanvas->alpha(), 1.0f, 1e-4);
  EXPECT_NEAR(popup->bg->alpha(), 1.0f, 1e-4);
  // The slider shows a fraction of the player's maximum: 0.3 / 0.4 = 0.75.
  EXPECT_NEAR(popup->sens->Value(), 0.75f, 1e-5);
  EXPECT_NEAR(popup->music->Value(), 0.4f, 1e-5);
  EXPECT_NEAR(popup->fx->Value(), 0.6f, 1e-5);
}

TEST_F(Settings, ADraggedSliderIsAppliedAndStoredATappedOneIsNot) {
  Tap("BtnPause");
  Seconds(0.5);
  Drag("SliderSens", 0.1f, 0.5f);
  // Released at half the width, the slider stands for 0.5 * 0.4 = 0.2, which must reach both the
  // store and the live player.
  EXPECT_NEAR(store.getFloat("Sens"), 0.5f * player->maxSens, 1e-5);
  EXPECT_NEAR(player->Sens, 0.2f, 1e-5);
  EXPECT_EQ(Sent("button_sensitivity"), 1u);
  Drag("SliderSens", 0.5f, 1.0f);
  EXPECT_NEAR(store.getFloat("Sens"), player->maxSens, 1e-5);
  // The second drag stores its new value but sends no second event.
  EXPECT_EQ(Sent("button_sensitivity"), 1u) << "once per installation";

  Drag("SliderMusic", 0.4f, 0.0f);
  // The default of -1 tells a stored zero from a key that was never written.
  EXPECT_EQ(store.getFloat("MusicVolume", -1), 0);
  EXPECT_EQ(audio->footStepSource->volume(), 0);
  Drag("SliderFx", 0.6f, 0.9f);
  EXPECT_NEAR(store.getFloat("SoundVolume"), 0.9f, 1e-4);
  EXPECT_NEAR(audio->fxSource->volume(), 0.9f, 1e-4);

  // A tap moves the knob and nothing else; reopening shows the stored value again.
  glm::vec2 left = RectOf("SliderFx").min + glm::vec2(1, RectOf("SliderFx").size().y * 0.5f);
  // This point lies one pixel inside the left edge, so a value below 0.01 relies on the slider
  // being more than 100 pixels wide.
  events.pointerDown(0, left);
  events.pointerUp(0, left);
  EXPECT_LT(popup->fx->Value(), 0.01f);
  EXPECT_NEAR(store.getFloat("SoundVolume"), 0.9f, 1e-4);
  Tap("BtnCloseSetting");
  Seconds(0.5);
  EXPECT_FALSE(popup->gameObject().activeSelf());
  Tap("BtnPause");
  // Read with no frame in between, so opening itself must reload the stored value over the tapped
  // one.
  EXPECT_NEAR(popup->fx->Value(), 0.9f, 1e-4);
}

TEST_F(Settings, TheBackKeyOpensAndClosesThePopupAsItsButtonsDo) {
  PopupSetting::OnBackKey(world);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(Sent("button_pause"), 1u);
  Seconds(0.5);
  PopupSetting::OnBackKey(world);
  // IsOpen turns false as soon as closing starts, while the object stays active until the
  // animation ends; the next key press falls into that gap.
  EXPECT_FALSE(popup->IsOpen()) << "closing";
  PopupSetting::OnBackKey(world);  // pressed again while it shrinks: nothing
  Seconds(0.5);
  EXPECT_FALSE(popup->gameObject().activeSelf());
  // Still one event after three key presses, so neither the closing press nor the one during the
  // animation counted as opening.
  EXPECT_EQ(Sent("button_pause"), 1u);
  // With the play screen's pause button hidden (a screen over it), the key opens nothing.
  screen.find("BtnPause")->setActive(false);
  PopupSetting::OnBackKey(world);
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

}  // namespace
