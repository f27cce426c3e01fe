#include <gtest/gtest.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/gameplay/UiManager.h"
#include "game/services/AudioControl.h"
#include "game/ui/PopupEnd.h"
#include "game/ui/PopupUnlockMap.h"
#include "tests/game/support/LevelsScene.h"
#include "tests/support/Stepping.h"

namespace {

// The play screen's notices and banner on a real UiManager.
class Notices : public ::testing::Test {
 protected:
  void SetUp() override {
    world.addSystem<engine::TweenSystem>(world);
    world.setService<engine::AudioBackend>(&backend);
    auto& audioObject = world.createObject("Audio");
    audio = &audioObject.addComponent<AudioControl>();
    audio->fxSource = &audioObject.addComponent<engine::AudioSource>();
    audio->noticeWave = &clips.add("noticeWave", 0.3);
    audio->noticeLevel = &clips.add("noticeLevel", 0.3);
    ui = &world.createObject("Ui").addComponent<UiManager>();
    ui->NoticeWave = &Element("NoticeWave");
    ui->NoticeWaveLevel = &Element("NoticeWaveLevel");
    ui->Level = &ui->NoticeWaveLevel->addComponent<engine::Text>();
    auto& banner = Element("Wins");
    ui->addCupsWin = &banner.addComponent<engine::CanvasGroup>();
    ui->addCupsWinText = &banner.addComponent<engine::Text>();
    ui->NoticeWave->setActive(false);
    ui->NoticeWaveLevel->setActive(false);
    banner.setActive(false);
    Run(0.02);
  }
  engine::GameObject& Element(const std::string& name) {
    auto& o = world.createObject(name);
    o.addComponent<engine::RectTransform>();
    return o;
  }
  void Run(double seconds) { tide_test::stepSeconds(world, seconds, 0.01); }
  float Scale(engine::GameObject* o) const { return o->transform().localScale().x; }

  engine::World world;
  engine::NullAudioBackend backend;
  engine::AudioClipLibrary clips;
  AudioControl* audio = nullptr;
  UiManager* ui = nullptr;
};

TEST_F(Notices, ShowingTheWaveNoticeTwicePlaysItsSoundOnceAndPulses) {
  ui->ShowNoticeWave(true);
  // The countdown asks for this notice again on successive counts, so a repeated call must neither
  // replay the sound nor start over.
  ui->ShowNoticeWave(true);
  EXPECT_EQ(backend.count("noticeWave"), 1u);
  EXPECT_TRUE(ui->NoticeWave->activeSelf());
  Run(0.12);
  EXPECT_TRUE(ui->_scaleTweenWave.isActive()) << "the pulse follows the show tween";
  Run(0.25);
  // Sampled 0.37 s after the show, when the pulse is wide, and again at 0.62 s, when it has come
  // back below 1.05.
  EXPECT_GT(Scale(ui->NoticeWave), 1.05f);
  Run(0.25);
  EXPECT_LT(Scale(ui->NoticeWave), 1.05f) << "back and forth";
  ui->ShowNoticeWave(false);
  EXPECT_FALSE(ui->_scaleTweenWave.isActive());
  Run(0.12);
  EXPECT_FALSE(ui->NoticeWave->activeSelf());
  // Hiding a notice that is already hidden must not make a sound.
  ui->ShowNoticeWave(false);
  EXPECT_EQ(backend.count("noticeWave"), 1u);
}

TEST_F(Notices, HidingTheLevelNoticeDuringItsShowCutsTheShowAndShrinksItAway) {
  ui->ShowNoticeWaveLevel(7, true);
  EXPECT_EQ(ui->Level->text, "LEVEL 7");
  EXPECT_EQ(backend.count("noticeLevel"), 1u);
  Run(0.05);
  // Keeps a copy of the handle, because the hide call may put another tween into the field. The
  // copy still tells whether the show was cut.
  engine::Tween show = ui->_scaleTweenLevel1;
  ui->ShowNoticeWaveLevel(7, false);
  EXPECT_FALSE(show.isActive());
  Run(0.12);
  EXPECT_FALSE(ui->NoticeWaveLevel->activeSelf());
  EXPECT_FALSE(ui->_scaleTweenLevel.isActive()) << "the cut show never started its pulse";
  EXPECT_FLOAT_EQ(Scale(ui->NoticeWaveLevel), 0);
}

TEST_F(Notices, WinsBannerFadesInHoldsAndGoes) {
  ui->ShowAddCupsWin(3);
  EXPECT_EQ(ui->addCupsWinText->text, "You got +3 Wins");
  EXPECT_TRUE(ui->addCupsWin->gameObject().activeSelf());
  // The fade-in is over by 0.6 s, and by 2.1 s the whole banner has gone.
  Run(0.6);
  EXPECT_FLOAT_EQ(ui->addCupsWin->alpha(), 1);
  Run(1.5);
  EXPECT_FALSE(ui->addCupsWin->gameObject().activeSelf());
}

// The unlock-map screen over a small chain of maps.
class UnlockScreen : public ::testing::Test {
 protected:
  void Build(int cups, int unlocked, std::vector<LevelData> tuning) {
    // The culture is global state that shapes the percent text. The invariant one gives the same
    // text on every machine, and TearDown puts the environment's culture back for later tests.
    NumberCulture::SetCurrent(NumberCulture::Invariant());
    scene.world.addSystem<engine::TweenSystem>(scene.world);
    // Cups and unlocked count go into the store before scene.Build, so that the components start
    // from them.
    scene.store.setInt("CUPS", cups);
    scene.store.setInt("UnlockedLevels", unlocked);
    // Read before tuning is moved away, because the loop below still needs the count.
    int maps = static_cast<int>(tuning.size());
    scene.Build(maps, "[]", std::move(tuning));
    for (int i = 0; i < maps; ++i) {
      // Each map gets its own picture names, so a test can tell which map the screen picked: index
      // 1 has front2 and back2.
      scene.maps[i]->front = "front" + std::to_string(i + 1);
      scene.maps[i]->back = "back" + std::to_string(i + 1);
    }
    auto& o = Element("Unlock", nullptr);
    screen = &o.addComponent<PopupUnlockMap>();
    screen->bg = &o.addComponent<engine::CanvasGroup>();
    auto& panel = Element("Main", &o);
    screen->main = panel.getComponent<engine::RectTransform>();
    screen->mainCanvas = &panel.addComponent<engine::CanvasGroup>();
    auto& fill = Element("Fill", &panel);
    screen->objectFill = fill.getComponent<engine::RectTransform>();
    screen->back = &Element("Back", &fill).addComponent<engine::Image>();
    screen->front = &Element("Front", &fill).addComponent<engine::Image>();
    // The screen shows progress through this image's fillAmount, which takes a filled image.
    screen->front->type = engine::Image::Type::Filled;
    screen->percentText = &Element("Percent", &fill).addComponent<engine::Text>();
    screen->objectCommingSoon = Element("Soon", &panel).getComponent<engine::RectTransform>();
    screen->btnContinue = &Element("Continue", &panel);
    screen->btnRw = &Element("Rw", &panel);
    screen->btnNo = &Element("No", &panel);
    screen->btnGo = &Element("Go", &panel);
    o.setActive(false);
    scene.Step();
  }
  void TearDown() override { NumberCulture::SetCurrent(NumberCulture::FromEnvironment()); }
  engine::GameObject& Element(const std::string& name, engine::GameObject* parent) {
    auto& o = scene.world.createObject(name, parent ? &parent->transform() : nullptr);
    o.addComponent<engine::RectTransform>();
    return o;
  }
  bool Shown(engine::GameObject* o) const { return o->activeSelf(); }
  bool Shown(engine::Component* c) const { return c->gameObject().activeSelf(); }

  LevelsScene scene;
  PopupUnlockMap* screen = nullptr;
};

TEST_F(UnlockScreen, AQuarterOfTheCupsFillsAQuarterAndOffersTheRewardedUnlock) {
  // One map is unlocked, so the second is the target. It costs 120 cups, and 30 / 120 = 25%.
  Build(30, 1, {LevelsScene::Tuning(100, 1, 0), LevelsScene::Tuning(200, 2, 120)});
  screen->Open();
  EXPECT_TRUE(Shown(screen));
  EXPECT_EQ(screen->percentText->text, "25%");
  EXPECT_EQ(screen->back->sprite, "back2") << "the first locked map";
  EXPECT_EQ(screen->front->sprite, "front2");
  // The text is final at once, while the fill starts at 0 and is tweened to 0.25 over the
  // following steps.
  EXPECT_EQ(screen->front->fillAmount(), 0);
  EXPECT_TRUE(Shown(screen->btnRw));
  EXPECT_FALSE(Shown(screen->btnGo));
  EXPECT_TRUE(Shown(screen->btnNo));
  EXPECT_FALSE(Shown(screen->btnContinue));
  EXPECT_FALSE(Shown(screen->objectCommingSoon));
  scene.Step(60);
  EXPECT_FLOAT_EQ(screen->front->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(screen->objectFill->transform().localScale().x, 1.0f);
}

TEST_F(UnlockScreen, EnoughCupsShowAHundredAndAPulsingGoButton) {
  // 130 cups exceed the price of 120, so both text and fill must stop at 100% instead of running
  // to 108%.
  Build(130, 1, {LevelsScene::Tuning(100, 1, 0), LevelsScene::Tuning(200, 2, 120)});
  screen->Open();
  EXPECT_EQ(screen->percentText->text, "100%");
  EXPECT_TRUE(Shown(screen->btnGo));
  EXPECT_FALSE(Shown(screen->btnRw));
  scene.Step(20);
  // Twenty steps in, the pulse has taken the button below its full size.
  EXPECT_LT(screen->btnGo->transform().localScale().x, 0.99f);
  scene.Step(60);
  EXPECT_FLOAT_EQ(screen->front->fillAmount(), 1.0f);
  screen->Close();
  scene.Step(30);
  EXPECT_FALSE(Shown(screen));
}

TEST_F(UnlockScreen, EveryMapUnlockedShowsComingSoonOnly) {
  // Both maps are unlocked, which leaves no target: the progress display and the other three
  // buttons give way to the coming-soon panel and Continue.
  Build(5, 2, {LevelsScene::Tuning(100, 1, 0), LevelsScene::Tuning(200, 2, 120)});
  screen->Open();
  EXPECT_TRUE(Shown(screen->objectCommingSoon));
  EXPECT_TRUE(Shown(screen->btnContinue));
  EXPECT_FALSE(Shown(screen->btnNo));
  EXPECT_FALSE(Shown(screen->btnRw));
  EXPECT_FALSE(Shown(screen->btnGo));
  EXPECT_FALSE(Shown(screen->objectFill));
}

TEST(UnlockPercent, RoundsInSinglePrecisionAndCapsAtAHundred) {
  EXPECT_FLOAT_EQ(PopupUnlockMap::Percent(30, 120), 25);
  EXPECT_FLOAT_EQ(PopupUnlockMap::Percent(130, 120), 100);
  // A price of zero must not lead to a division by zero; with or without cups it counts as fully
  // paid.
  EXPECT_FLOAT_EQ(PopupUnlockMap::Percent(0, 0), 100) << "a free map";
  EXPECT_FLOAT_EQ(PopupUnlockMap::Percent(3, 0), 100);
  // One third keeps its fraction here instead of coming back as a whole 33.
  EXPECT_NEAR(PopupUnlockMap::Percent(1, 3), 33.333f, 1e-3);
}

TEST(DiedScreen, OpensAndClosesWithThePanelAnimation) {
  engine::World world;
  world.addSystem<engine::TweenSystem>(world);
  auto& o = world.createObject("Died");
  o.addComponent<engine::RectTransform>();
  auto& died = o.addComponent<PopupEnd>();
  died.bg = &o.addComponent<engine::CanvasGroup>();
  auto& panel = world.createObject("Main", &o.transform());
  died.main = &panel.addComponent<engine::RectTransform>();
  died.mainCanvas = &panel.addComponent<engine::CanvasGroup>();
  o.setActive(false);
  died.Open();
  EXPECT_TRUE(o.activeSelf());
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.7f);
  tide_test::stepSeconds(world, 0.4, 0.01);
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f);
  EXPECT_EQ(died.bg->alpha(), 1);
  died.Close();
  tide_test::stepSeconds(world, 0.2, 0.01);
  EXPECT_TRUE(o.activeSelf()) << "still shrinking";
  tide_test::stepSeconds(world, 0.2, 0.01);
  EXPECT_FALSE(o.activeSelf());
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.1f);
}

}  // namespace
