#include "app/ScreenState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterBody.h"
#include "engine/ui/Button.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/PetsControl.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/ui/PetInventory.h"
#include "game/ui/PetShop.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/TriggerPetShop.h"

namespace ScreenState {

namespace {

TriggerPetShop* firstEgg(engine::World& world) {
  LevelControl* map = Levels::Instance ? Levels::Instance->GetLevel(0) : nullptr;
  if (!map) return nullptr;
  // Only a direct child of the first map counts; eggs of other maps or nested deeper are passed
  // over.
  for (TriggerPetShop* t : world.findObjectsOfType<TriggerPetShop>())
    if (t->transform().parent() == &map->transform()) return t;
  return nullptr;
}

bool tap(engine::World& world, const std::string& name, std::string* why) {
  engine::GameObject* o = world.find(name);
  // A button that exists but is hidden counts as missing, so a closed panel's button is not
  // clicked.
  engine::Button* b = o && o->activeInHierarchy() ? o->getComponent<engine::Button>() : nullptr;
  if (!b) {
    if (why) *why = "no " + name + " button on screen";
    return false;
  }
  b->click();
  return true;
}

bool walkIntoEgg(engine::World& world, std::string* why) {
  TriggerPetShop* egg = firstEgg(world);
  if (!egg) {
    if (why) *why = "the first map has no egg spot";
    return false;
  }
  engine::CharacterBody* body = PlayerControl::instance->curChar->body();
  // The product zeroes the height: a spot at (4, 2.5, -7) puts the body at (4, 0, -7), its facing
  // kept.
  body->teleport(egg->transform().position() * glm::vec3(1, 0, 1), body->transform().rotation());
  return true;
}

}  // namespace

const std::vector<std::string>& names() {
  static const std::vector<std::string> n = {"play",     "shop", "claim",  "inventory",
                                             "settings", "died", "unlock", "followers"};
  return n;
}

bool known(const std::string& name) {
  return std::find(names().begin(), names().end(), name) != names().end();
}

bool gameReady(engine::World& world) {
  // The pointer tests come before the calls through them, so a half-built scene answers false.
  return world.scenes().activeSceneName() == "Game" && UiManager::instance &&
         PlayerControl::instance && PlayerControl::instance->curChar && Levels::Instance &&
         PetsControl::instance && AdsManager::instance && !AdsManager::instance->BreakPending();
}

bool enter(engine::World& world, const std::string& name, std::string* why) {
  if (name == "play") return true;
  if (name == "shop") return walkIntoEgg(world, why);
  if (name == "claim") {
    TriggerPetShop* egg = firstEgg(world);
    if (!egg || !walkIntoEgg(world, why)) return false;
    // The walk in opens the shop on the next step; then the egg is bought with its price.
    world.step(1.0 / 60);
    PointControl::Instance->cups = std::max(PointControl::Instance->cups, egg->value);
    return tap(world, "ButtonRoll", why);
  }
  if (name == "inventory" || name == "followers") {
    // A few hatched pets of the first eggs, the best of them following: in play, or listed.
    PetsControl& pets = *PetsControl::instance;
    for (int id : {0, 1, 1, 2, 3, 5, 6, 8})
      if (id < pets.CatalogueSize()) pets.AddPet(id);
    pets.EquipBest();
    return name == "followers" || tap(world, "BtnInventory", why);
  }
  if (name == "settings") return tap(world, "BtnPause", why);
  if (name == "died") {
    UiManager::instance->ShowPopupDied(true, false);
    return true;
  }
  if (name == "unlock") {
    UiManager::instance->ShowPopupUnlockMap(true, false);
    return true;
  }
  if (why) *why = "no screen called '" + name + "'";
  return false;
}

}  // namespace ScreenState
