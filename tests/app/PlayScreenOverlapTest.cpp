// The play screen drawn off screen (as the smoke test does) in the states where its screens
// meet: the died panel over a wave notice, the "Loading ad..." lead-in over the died and the
// unlock screens, a rewarded ad that has been earned, the shop, the claim popup and the
// settings. At 1280 x 720 and 640 x 360 no text the player can read overlaps another, none is
// cut by a panel drawn over it, and none lies over a panel of a screen underneath.
#ifdef TIDE_HAVE_DESKTOP

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/PetsControl.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/ui/PetShop.h"
#include "game/ui/PopupClaim.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/TriggerPetShop.h"
#include "platform/desktop/DesktopHost.h"
#include "sdk/ads/UiAdPresenter.h"
#include "tests/app/OffscreenWindow.h"
#include "tests/support/TempFolder.h"

namespace {

// What the renderer drew, with a text's words: an image when `text` is empty.
struct Drawn {
  engine::UiRect box;
  float alpha = 1;
  int root = 0;
  std::string text;
  const engine::GameObject* object = nullptr;
};

bool overlap(const engine::UiRect& a, const engine::UiRect& b) {
  // A pixel of slack: boxes that only touch do not overlap.
  return a.min.x + 1 < b.max.x && b.min.x + 1 < a.max.x && a.min.y + 1 < b.max.y &&
         b.min.y + 1 < a.max.y;
}
bool covers(const engine::UiRect& outer, const engine::UiRect& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
         outer.max.y >= inner.max.y;
}
bool isText(const Drawn& d) {
  return !d.text.empty();
}
// A panel: an image that hides what is under it, smaller than the window (a full-window image
// is a backdrop or an ad's own screen).
bool isPanel(const Drawn& d, glm::vec2 window) {
  return !isText(d) && d.alpha >= 0.9f &&
         !(d.box.min.x <= 0.5f && d.box.min.y <= 0.5f && d.box.max.x >= window.x - 0.5f &&
           d.box.max.y >= window.y - 0.5f);
}
bool isInside(const Drawn& d, const Drawn& panel) {
  if (!panel.object) return false;
  for (const engine::Transform* t = d.object ? &d.object->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == panel.object) return true;
  return false;
}

// The screen an element belongs to: its topmost ancestor under the root canvas (the HUD, the
// died panel, the shop...).
const engine::GameObject* screenOf(const Drawn& d) {
  const engine::Transform* t = d.object ? &d.object->transform() : nullptr;
  while (t && t->parent() && t->parent()->parent()) t = t->parent();
  return t ? &t->gameObject() : nullptr;
}

// Every fault of the drawn frame, one a line; empty when the screen reads cleanly.
std::string Faults(const std::vector<Drawn>& drawn, glm::vec2 window) {
  std::string faults;
  // Drawn at `i` and not wholly hidden by an image drawn after it and before `until`.
  auto shown = [&](std::size_t i, std::size_t until) {
    const Drawn& t = drawn[i];
    if (t.alpha < 0.05f) return false;
    for (std::size_t j = i + 1; j < until; ++j)
      if (!isText(drawn[j]) && drawn[j].alpha >= 0.9f && covers(drawn[j].box, t.box)) return false;
    return true;
  };
  auto name = [](const Drawn& d) { return d.object ? d.object->name() : std::string("a panel"); };
  const std::size_t end = drawn.size();
  auto related = [](const Drawn& a, const Drawn& b) { return isInside(a, b) || isInside(b, a); };
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& a = drawn[i];
    if (!isText(a) && a.alpha >= 0.5f && isPanel(Drawn{a.box, 1, 0, "", nullptr}, window) &&
        shown(i, end)) {
      // A box half under a panel of another screen: it pokes out from under it.
      for (std::size_t j = i + 1; j < drawn.size(); ++j)
        if (isPanel(drawn[j], window) && overlap(a.box, drawn[j].box) &&
            !covers(drawn[j].box, a.box) && !related(a, drawn[j]) &&
            screenOf(a) != screenOf(drawn[j]))
          faults += name(a) + " sticks out from under " + name(drawn[j]) + "\n";
      continue;
    }
    if (!isText(a) || !shown(i, end)) continue;
    for (std::size_t j = 0; j < drawn.size(); ++j) {
      if (j == i) continue;
      const Drawn& b = drawn[j];
      if (!overlap(a.box, b.box)) continue;
      if (isText(b)) {
        if (j > i && shown(j, end)) faults += "'" + a.text + "' overlaps '" + b.text + "'\n";
      } else if (j > i && isPanel(b, window) && !isInside(a, b)) {
        faults += "'" + a.text + "' is cut by " + name(b) + "\n";
      } else if (j < i && b.root < a.root && isPanel(b, window) && shown(j, i)) {
        faults += "'" + a.text + "' lies over " + name(b) + " of a screen below\n";
      }
    }
  }
  return faults;
}
class PlayScreenOverlap : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandLine cl;
    cl.contentDir = tide_test::contentDir();
    cl.dataDir = data_.path().string();
    cl.seed = 3;
    cl.seedGiven = true;
    app_ = std::make_unique<GameApp>(cl);
    std::string error;
    ASSERT_TRUE(app_->init(&error, /*forPerson=*/true)) << error;
    ASSERT_TRUE(tide_test::openOffscreen(host_, /*skin=*/false, &error)) << error;
    for (int i = 0; i < 60 * 60 && !Ready(); ++i) SecondsClosingAds(1.0 / 60);
    ASSERT_TRUE(Ready()) << "the game scene with nothing on screen";
    SecondsClosingAds(0.5);
  }
  void TearDown() override {
    if (app_) app_->quit();
  }

  engine::World& world() { return app_->world(); }
  bool Ready() {
    return world().scenes().activeSceneName() == "Game" && UiManager::instance &&
           PlayerControl::instance && PlayerControl::instance->curChar && AdsManager::instance &&
           !AdsManager::instance->BreakPending() && !app_->covered();
  }
  void Frame() {
    if (auto* ui = world().system<engine::UiEventSystem>()) ui->setScreenSize({1280, 720});
    app_->step(1.0 / 60);
  }
  // Steps on, closing the game's own ads once they can be closed, as the player does.
  void SecondsClosingAds(double s) {
    auto* presenter = world().service<sdk::UiAdPresenter>();
    for (double t = 0; t < s - 1e-9; t += 1.0 / 60) {
      Frame();
      if (presenter && presenter->presenting() && presenter->closeButton() &&
          presenter->closeButton()->gameObject().activeInHierarchy())
        presenter->closeButton()->click();
    }
  }
  void Seconds(double s) {
    for (double t = 0; t < s - 1e-9; t += 1.0 / 60) Frame();
  }

  // The texts a player reads at `w` x `h` in the frame as it stands: drawn, not faded out, and
  // not wholly under an image that hides it, drawn after them.
  std::vector<Drawn> Draw(int w, int h) {
    tide_test::DriverCalls driver;
    host_.canvas().begin(w, h);
    host_.ui().draw(world(), host_.canvas(), w, h);
    host_.canvas().flush();
    std::vector<Drawn> out;
    for (const platform::UiRenderer::Drawn& d : host_.ui().drawn()) {
      const auto* t = d.text ? d.object->getComponent<engine::Text>() : nullptr;
      out.push_back({d.box, d.alpha, d.root, t ? t->text : std::string(), d.object});
    }
    return out;
  }

  void ExpectReadable(const std::string& state) {
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(640, 360)}) {
      const std::vector<Drawn> drawn = Draw(size.x, size.y);
      EXPECT_EQ(Faults(drawn, glm::vec2(size)), "") << state << " at " << size.x << "x" << size.y;
    }
  }
  bool Reads(const std::string& text) {
    for (const Drawn& d : Draw(1280, 720))
      if (d.text == text && d.alpha > 0.05f) return true;
    return false;
  }

  tide_test::TempFolder data_{"tide-overlap"};  // outlives the game that writes there
  std::unique_ptr<GameApp> app_;
  platform::DesktopHost host_;
};

TEST(PlayScreenOverlapCheck, SeesTextsOnEachOtherCutOrOverAScreenBelowButNotOneWhollyHidden) {
  const glm::vec2 window(100, 100);
  auto text = [](const char* s, engine::UiRect r, int root = 0) {
    return Drawn{r, 1, root, s, nullptr};
  };
  EXPECT_EQ(Faults({text("a", {{0, 0}, {50, 20}}), text("b", {{40, 10}, {90, 30}})}, window),
            "'a' overlaps 'b'\n");
  EXPECT_EQ(Faults({text("a", {{0, 0}, {50, 20}}), text("b", {{50, 0}, {90, 20}})}, window), "")
      << "side by side";
  EXPECT_EQ(Faults({text("a", {{0, 0}, {50, 20}}), Drawn{{{0, 0}, {60, 30}}, 1, 1, "", nullptr},
                    text("b", {{40, 10}, {90, 30}})},
                   window),
            "")
      << "'a' is wholly under the panel: hidden, not overlapped";
  const Drawn panel{{{10, 10}, {90, 90}}, 1, 0, "", nullptr};
  const Drawn label = text("loading", {{30, 40}, {70, 60}}, 1);
  EXPECT_EQ(Faults({panel, label}, window), "'loading' lies over a panel of a screen below\n");
  EXPECT_EQ(Faults({panel, Drawn{{{0, 0}, {100, 100}}, 0.95f, 1, "", nullptr}, label}, window), "")
      << "a curtain between them hides the panel";
  EXPECT_EQ(Faults({text("a", {{0, 0}, {50, 20}}), Drawn{{{30, 0}, {60, 30}}, 1, 0, "", nullptr}},
                   window),
            "'a' is cut by a panel\n");
}

TEST_F(PlayScreenOverlap, TheScreensTextsStandApartWhereverTheyMeet) {
  UiManager& ui = *UiManager::instance;
  ExpectReadable("playing");

  ui.ShowNoticeWave(true);
  Seconds(1);
  EXPECT_TRUE(Reads("Climb a tower!")) << "the first wave of a new player brings the hint";
  ExpectReadable("a wave coming");
  ui.ShowPopupDied(true, false);
  Seconds(1);
  EXPECT_FALSE(Reads("Climb a tower!")) << "the hint gives way to the died panel";
  ExpectReadable("died with the wave notice up");
  ui.ShowNoticeWave(false);

  AdsManager::instance->BlockAds->setActive(true);
  Seconds(0.2);
  EXPECT_TRUE(Reads("Loading ad...")) << "the lead-in is drawn";
  ExpectReadable("died, an ad loading");
  AdsManager::instance->BlockAds->setActive(false);
  ui.ShowPopupDied(false, false);
  Seconds(1);

  ui.ShowPopupUnlockMap(true, false);
  Seconds(1);
  ExpectReadable("unlock screen");
  AdsManager::instance->BlockAds->setActive(true);
  Seconds(0.2);
  ExpectReadable("unlock screen, an ad loading");
  AdsManager::instance->BlockAds->setActive(false);
}

TEST_F(PlayScreenOverlap, AnEarnedRewardedAdOffersNoSkip) {
  auto* presenter = world().service<sdk::UiAdPresenter>();
  ASSERT_NE(presenter, nullptr);
  ASSERT_FALSE(presenter->presenting());
  bool completed = false;
  sdk::AdScreen ad;
  ad.network = "admob";
  ad.format = "rewarded";
  ad.unitId = "ca-app-pub-0000000000000000/0000000000";
  ad.closeAfter = 2;
  presenter->present(ad, {}, [&completed](bool c) { completed = c; });
  Seconds(0.5);
  EXPECT_TRUE(Reads("Skip (no reward)")) << "before the reward";
  ExpectReadable("a rewarded ad running");
  Seconds(2);
  EXPECT_TRUE(Reads("Reward earned"));
  EXPECT_FALSE(Reads("Skip (no reward)")) << "nothing left to skip";
  EXPECT_TRUE(Reads("X"));
  ExpectReadable("a rewarded ad earned");
  presenter->closeButton()->click();
  EXPECT_TRUE(completed);
}

TEST_F(PlayScreenOverlap, TheShopTheClaimAndTheSettingsReadCleanly) {
  PetShop* shop = PetsControl::instance ? PetsControl::instance->petShop : nullptr;
  ASSERT_NE(shop, nullptr);
  TriggerPetShop* egg = nullptr;
  for (TriggerPetShop* t : world().findObjectsOfType<TriggerPetShop>())
    if (t->transform().parent() == &Levels::Instance->GetLevel(0)->transform()) egg = t;
  ASSERT_NE(egg, nullptr);
  shop->InitShop(egg->id, egg->value, egg->color, egg->idShop);
  Seconds(0.5);
  ExpectReadable("the shop");
  PointControl::Instance->cups = egg->value;
  shop->ButtonRoll();
  ASSERT_TRUE(shop->popupClaim->gameObject().activeInHierarchy());
  Seconds(0.3);
  ExpectReadable("the claim popup, the egg shaking");
  Seconds(2);
  ExpectReadable("the claim popup, the pet out");
  shop->popupClaim->gameObject().setActive(false);

  auto* settings = world().findObjectOfType<PopupSetting>(true);
  ASSERT_NE(settings, nullptr);
  settings->Open();
  Seconds(1);
  ExpectReadable("the settings");
}

}  // namespace

#endif
