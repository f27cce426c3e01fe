/*
 * Runs the egg shop panel from opening to hatching. InitShop keeps two parallel lists, the egg's
 * pet ids and their draw weights, and Roll passes both to EggDraw, so a draw needs InitShop first.
 * Paying with cups and watching an ad are two ways into Hatch, which draws, adds the pet, hides
 * the panel and opens the claim popup.
 */
#include "game/ui/PetShop.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/EggDraw.h"
#include "game/economy/PetsControl.h"
#include "game/economy/PointControl.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/ui/PetShopItem.h"
#include "game/ui/PopupClaim.h"

void PetShop::InitShop(const std::vector<int>& ids, int price, glm::vec4 color, int shop) {
  id = ids;
  idShop = shop;
  value = price;
  if (egg) egg->color = color;
  if (this->price) this->price->text = std::to_string(value);
  // The same panel is refilled for each egg; weights left from the last one would no longer line
  // up with the ids.
  ratios.clear();
  PetsControl* pets = PetsControl::instance;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // An egg listing fewer pets than the panel has rows leaves the rest without weight.
    const int pet = i < id.size() ? id[i] : -1;
    const float r = pets ? pets->GetRatioById(pet) : 0.0f;
    if (items[i]) items[i]->InitItem(r, pet, pets ? pets->GetLevelById(pet) : 0);
    ratios.push_back(r);
  }
  gameObject().setActive(true);
}

int PetShop::Roll() {
  const double u = uniform ? uniform() : world().random().value01();
  return EggDraw(ratios, id, u);
}

void PetShop::Hatch() {
  const int p = Roll();
  PetsControl* pets = PetsControl::instance;
  if (pets) pets->AddPet(p);
  Hide();
  if (popupClaim)
    popupClaim->Show(pets ? pets->GetPetThumbById(p) : std::string(),
                     pets ? pets->GetPetNameById(p) : std::string());
}

void PetShop::ButtonRoll() {
  if (FirebaseAnalyticsControl::Instance)
    FirebaseAnalyticsControl::Instance->LogEventGachaPet(idShop);
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
  // Payment comes right before the draw: too few cups, or no PointControl, ends the press with
  // nothing drawn.
  if (!PointControl::Instance || !PointControl::Instance->TrySpendCup(value)) return;
  Hatch();
}

void PetShop::ButtonRewardRoll() {
  if (FirebaseAnalyticsControl::Instance) FirebaseAnalyticsControl::Instance->LogEventRWEgg();
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
  if (!AdsManager::instance) return;
  // The callback holds this panel's pointer, so the component must still exist when the reward
  // arrives.
  AdsManager::instance->ShowRewaredAds([this] { Hatch(); }, AdsPos::rwGacha, nullptr);
}

void PetShop::ButtonClose() {
  auto hide = [this] { Hide(); };
  if (AdsManager::instance)
    AdsManager::instance->ShowForceAds(AdsPos::btnCloseShop, true, hide);
  else
    hide();
}

void PetShop::Hide() {
  gameObject().setActive(false);
}
