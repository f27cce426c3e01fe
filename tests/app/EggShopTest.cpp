// The egg shop on the default game scene, played through the whole game: the player walks into
// the first map's egg spot, buys (with cups or a rewarded ad), the claim popup reveals the
// pet, and the copy is in the stored collection.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/PetsControl.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/AiSmartBehaviour.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/UiManager.h"
#include "game/ui/PetShop.h"
#include "game/ui/PetShopItem.h"
#include "game/ui/PopupClaim.h"
#include "game/ui/TriggerPetShop.h"
#include "sdk/analytics/Analytics.h"
#include "tests/app/ReadyGameApp.h"

namespace {

// Starts the whole game and finds the first map's egg spot, the shop and the claim popup. Tests
// then move the player, tap buttons by object name and read the screen, the store, the sent events
// and the played clips. The fixed draw makes the hatched pet predictable.
class EggShop : public ReadyGameApp {
 protected:
  void SetUp() override {
    Start();
    // Matches the trigger whose direct parent is level 0, as other maps may hold spots of their
    // own.
    for (TriggerPetShop* t : world().findObjectsOfType<TriggerPetShop>())
      if (t->transform().parent() == &Levels::Instance->GetLevel(0)->transform()) spot = t;
    ASSERT_NE(spot, nullptr) << "the first map has an egg";
    ASSERT_NE(PetsControl::instance, nullptr);
    shop = PetsControl::instance->petShop;
    ASSERT_NE(shop, nullptr);
    claim = shop->popupClaim;
    ASSERT_NE(claim, nullptr);
    // Replaces the shop's random draw. The lambda reads u at the time of the roll, so a test may
    // change u after set-up.
    shop->uniform = [this] { return u; };
  }
  // The multiplication drops the height: a spot at (3, 2, 5) gives (3, 0, 5).
  glm::vec3 InSpot() const { return spot->transform().position() * glm::vec3(1, 0, 1); }
  glm::vec3 OutOfSpot() const { return InSpot() + glm::vec3(0, 0, -6); }
  // Sets the live count and the stored one together, so the two agree before a purchase.
  void SetCups(int c) {
    PointControl::Instance->cups = c;
    world().service<engine::Store>()->setInt("CUPS", c);
  }
  // Insists that the button and its parents are active, so a test cannot press what a player could
  // not see. A failed ASSERT here leaves only Tap; the calling test runs on.
  void Tap(const std::string& button) {
    engine::GameObject* o = world().find(button);
    ASSERT_NE(o, nullptr) << button;
    ASSERT_TRUE(o->activeInHierarchy()) << button;
    o->getComponent<engine::Button>()->click();
  }
  bool Shown(const std::string& name) {
    engine::GameObject* o = world().find(name);
    return o && o->activeInHierarchy();
  }
  std::size_t Sent(const std::string& name) {
    return world().service<sdk::Analytics>()->eventsNamed(name).size();
  }
  // An interstitial break: its ad when the placement lets one through, then what follows it.
  void ThroughTheBreak() {
    // The result is not checked, because a break may pass without an ad.
    WatchNextAd(2);
    Seconds(0.2);
    EXPECT_FALSE(AdsManager::instance->BreakPending());
  }
  std::string Owned() { return world().service<engine::Store>()->getString("OWNED_PETS"); }
  std::size_t Heard(const std::string& clip) {
    return world().service<engine::NullAudioBackend>()->count(clip);
  }

  TriggerPetShop* spot = nullptr;
  PetShop* shop = nullptr;
  PopupClaim* claim = nullptr;
  double u = 0.0;  // the draw: the first row
};

TEST_F(EggShop, WalkingInOpensTheShopWithTheEggsOddsAndWalkingOutClosesIt) {
  EXPECT_FALSE(Shown("PetShop"));
  PutPlayer(InSpot());
  ASSERT_TRUE(Shown("PetShop"));
  EXPECT_EQ(shop->id, spot->id);
  EXPECT_EQ(shop->value, spot->value);
  EXPECT_EQ(shop->idShop, 1);
  // The price label, the egg colour and the four rows must all come from the spot that was
  // entered.
  EXPECT_EQ(shop->price->text, std::to_string(spot->value));
  EXPECT_EQ(shop->egg->color, spot->color);
  ASSERT_EQ(shop->items.size(), 4u);
  for (std::size_t i = 0; i < shop->items.size(); ++i) {
    const PetData* pet = PetsControl::instance->GetPetData(spot->id[i]);
    ASSERT_NE(pet, nullptr);
    EXPECT_FLOAT_EQ(shop->ratios[i], pet->ratio);
    // The raw weight with one decimal, not a share of the egg's total.
    char want[32];
    // A weight of 12.5 reads "12.5%" and 40 reads "40.0%"; the doubled percent sign prints one.
    std::snprintf(want, sizeof want, "%.1f%%", pet->ratio);
    EXPECT_EQ(shop->items[i]->rateTxt->text, want) << i;
    EXPECT_EQ(shop->items[i]->thumb->sprite, pet->icon) << i;
    EXPECT_EQ(shop->items[i]->typeTxt->color, PetData::TierColor(pet->level)) << i;
  }
  PutPlayer(OutOfSpot());
  EXPECT_FALSE(Shown("PetShop"));
}

TEST_F(EggShop, BuyingWithExactlyThePriceRevealsThePetKeepsItAndTheClaimReopensTheShop) {
  SetCups(spot->value);
  PutPlayer(InSpot());
  // With u at 0.0 the draw lands on the first row, so the pet is known before the tap.
  const int hatched = spot->id[0];
  Tap("ButtonRoll");
  EXPECT_EQ(Sent("gacha_egg_1"), 1u);
  EXPECT_EQ(PointControl::Instance->cups, 0) << "paying exactly the price";
  // The default of -1 tells a stored zero from a missing entry.
  EXPECT_EQ(world().service<engine::Store>()->getInt("CUPS", -1), 0);
  // The collection is stored as JSON from pet id to number of copies: one copy of pet 7 would read
  // {"7":1}.
  EXPECT_EQ(Owned(), "{\"" + std::to_string(hatched) + "\":1}");
  EXPECT_FALSE(Shown("PetShop"));
  ASSERT_TRUE(Shown("PopupClaim"));
  EXPECT_TRUE(Shown("Before"));
  EXPECT_FALSE(Shown("After"));
  EXPECT_EQ(claim->nameText->text, PetsControl::instance->GetPetNameById(hatched));
  EXPECT_EQ(claim->icon->sprite, PetsControl::instance->GetPetThumbById(hatched));

  // The reveal animation cracks the egg, then opens it.
  Seconds(0.5);
  // Half a second in, the crack has sounded but the closed egg still shows; a second later the egg
  // is open and the pet takes its place.
  EXPECT_EQ(Heard("crackEgg"), 1u);
  EXPECT_TRUE(Shown("Before"));
  Seconds(1.0);
  EXPECT_EQ(Heard("openEgg"), 1u);
  EXPECT_FALSE(Shown("Before"));
  EXPECT_TRUE(Shown("After"));
  EXPECT_NEAR(claim->icon->transform().localScale().x, 1.0f, 1e-4) << "grown in";

  Tap("BtnClaim");
  ThroughTheBreak();
  EXPECT_FALSE(Shown("PopupClaim"));
  EXPECT_TRUE(Shown("PetShop")) << "closing the claim reopens the shop";
  PutPlayer(OutOfSpot());
  EXPECT_FALSE(Shown("PetShop"));
}

TEST_F(EggShop, WithoutEnoughCupsNothingIsDrawnButTheEventIsSent) {
  // One cup short, the other side of the exact-price case above.
  SetCups(spot->value - 1);
  PutPlayer(InSpot());
  Tap("ButtonRoll");
  EXPECT_EQ(Sent("gacha_egg_1"), 1u) << "sent before the payment";
  EXPECT_TRUE(UiManager::instance->notEnough->activeSelf());
  EXPECT_EQ(PointControl::Instance->cups, spot->value - 1);
  EXPECT_TRUE(Shown("PetShop"));
  EXPECT_FALSE(Shown("PopupClaim"));
  EXPECT_EQ(Owned(), "");
}

TEST_F(EggShop, TheFreeButtonHatchesOnceTheRewardedAdIsWatched) {
  // Just under 1, so the draw falls in the last of the four rows, id[3].
  u = 0.9999;  // the last row
  PutPlayer(InSpot());
  Tap("ButtonRewardRoll");
  EXPECT_EQ(Sent("rw_egg"), 1u);
  // The tap only asks for the ad; the pet is drawn and stored once the ad has been watched.
  EXPECT_FALSE(Shown("PopupClaim")) << "nothing before the reward";
  ASSERT_TRUE(WatchNextAd());
  EXPECT_EQ(presenter_->presented().back().format, "rewarded");
  EXPECT_TRUE(Shown("PopupClaim"));
  EXPECT_EQ(Owned(), "{\"" + std::to_string(spot->id[3]) + "\":1}");
}

TEST_F(EggShop, LeavingTheSpotWithTheClaimPopupUpLeavesItUpAndClosingItReopensTheShop) {
  // The test relies on 100 cups covering the price.
  SetCups(100);
  PutPlayer(InSpot());
  Tap("ButtonRoll");
  // Walking out normally closes the shop, but here the claim popup is already up and must survive
  // it.
  PutPlayer(OutOfSpot());
  EXPECT_TRUE(Shown("PopupClaim"));
  Tap("BtnClaim");
  ThroughTheBreak();
  EXPECT_FALSE(Shown("PopupClaim"));
  // The shop comes back although the player now stands outside the spot.
  EXPECT_TRUE(Shown("PetShop"));
}

TEST_F(EggShop, TheCloseButtonClosesTheShopAfterAnInterstitial) {
  PutPlayer(InSpot());
  Tap("ButtonClose");
  // A break may or may not be due here. The shop must still be open only while one is pending; in
  // both cases it is closed afterwards.
  if (AdsManager::instance->BreakPending()) {
    EXPECT_TRUE(Shown("PetShop")) << "until the break";
  }
  ThroughTheBreak();
  EXPECT_FALSE(Shown("PetShop"));
}

TEST_F(EggShop, AClimberWalkingThroughTheSpotOpensNothing) {
  // Moves a computer-driven climber through its physics body into the spot, while the player stays
  // where the game put it.
  AiSmartBehaviour* climber = Levels::Instance->GetLevel(0)->levelAis->ais.front();
  auto* body = climber->gameObject().getComponent<engine::CharacterBody>();
  body->teleport(InSpot(), body->transform().rotation());
  // Gives the trigger a second of play to react, so a shop that opened late would be seen too.
  Seconds(1);
  EXPECT_FALSE(Shown("PetShop"));
}

}  // namespace
