/*
 * Shows a hatched pet in two steps, first the egg, then the pet with its name. Show resets both
 * views and turns the popup on; animation events then lead to PlayCrack and Change. Hide closes
 * the popup and turns the shop back on, after an ad break if AdsManager exists.
 */
#include "game/ui/PopupClaim.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/PetData.h"
#include "game/economy/PetsControl.h"
#include "game/services/AudioControl.h"
#include "game/ui/PetIcon.h"
#include "game/ui/PetShop.h"

void PopupClaim::Show(const std::string& spr, const std::string& name) {
  if (icon) {
    engine::Transform& t = icon->transform();
    // Starts from zero so that the tween can grow the icon; without a tween system the scale is
    // set straight to 1, or the icon would stay invisible.
    t.setLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
    icon->sprite = spr;
    // The creature itself, as the inventory draws it, when the picture is a pet's.
    if (const PetsControl* pets = PetsControl::instance; pets && pets->petsData)
      for (const PetData& pet : pets->petsData->pets)
        if (pet.icon == spr) {
          PetIcon::Show(*icon, &pet);
          break;
        }
    if (auto* tweens = world().system<engine::TweenSystem>())
      tweens->scale(t, 1.0f, 0.5).setEase(engine::Ease::OutBack);
    else
      t.setLocalScale(glm::vec3(1.0f));
  }
  if (nameText) nameText->text = name;
  if (before) before->setActive(true);
  if (after) after->setActive(false);
  gameObject().setActive(true);
}

void PopupClaim::PlayCrack() {
  startRoutine(CrackCor());
}

engine::Routine PopupClaim::CrackCor() {
  if (AudioControl::Instance) AudioControl::Instance->PlayCrackEgg();
  co_await engine::waitSeconds(delayShow);
  // isDouble is read after the wait, so a change made in between still counts.
  if (isDouble && AudioControl::Instance) AudioControl::Instance->PlayCrackEgg();
}

void PopupClaim::Change() {
  if (AudioControl::Instance) AudioControl::Instance->PlayOpenEgg();
  if (before) before->setActive(false);
  if (after) after->setActive(true);
}

void PopupClaim::Hide() {
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
  auto close = [this] {
    // InitShop is not called again, so the shop comes back with the same egg, price and odds.
    if (shop) shop->gameObject().setActive(true);
    gameObject().setActive(false);
  };
  if (AdsManager::instance)
    AdsManager::instance->ShowForceAds(AdsPos::btnClaim, true, close);
  else
    close();
}

bool PopupClaim::onAnimationEvent(const std::string& function) {
  // The comma runs the method first, then returns true to mark the event as handled.
  if (function == "PlayCrack") return PlayCrack(), true;
  if (function == "Change") return Change(), true;
  return false;
}
