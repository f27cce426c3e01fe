#pragma once

#include "engine/physics/CharacterBody.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"

// The player's body as the portals and the unlock screen see it.
inline engine::CharacterBody* PlayerBody() {
  Character* c = PlayerControl::instance ? PlayerControl::instance->curChar : nullptr;
  return c ? c->body() : nullptr;
}

// Switches the player's trigger collider: off while a move or a screen is pending, so the body
// sets off nothing more.
inline void SetPlayerCollider(bool on) {
  if (engine::CharacterBody* b = PlayerBody()) b->setColliderEnabled(on);
}
