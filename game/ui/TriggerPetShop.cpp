/*
 * Opens and hides the pet shop panel as the player's current character enters and leaves the
 * trigger.
 */
#include "game/ui/TriggerPetShop.h"

#include "engine/core/GameObject.h"
#include "game/economy/PetsControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"
#include "game/ui/PetShop.h"

namespace {

// Compares addresses, so only the body of the current character matches; without a player or
// character nothing does.
bool IsPlayer(const engine::CharacterBody& c) {
  Character* p = PlayerControl::instance ? PlayerControl::instance->curChar : nullptr;
  return p && p->body() == &c;
}

PetShop* Shop() {
  return PetsControl::instance ? PetsControl::instance->petShop : nullptr;
}

}  // namespace

void TriggerPetShop::onCharacterEnter(engine::CharacterBody& c) {
  if (!IsPlayer(c)) return;
  if (PetShop* shop = Shop()) shop->InitShop(id, value, color, idShop);
}

void TriggerPetShop::onCharacterExit(engine::CharacterBody& c) {
  if (!IsPlayer(c)) return;
  if (PetShop* shop = Shop()) shop->Hide();
}
