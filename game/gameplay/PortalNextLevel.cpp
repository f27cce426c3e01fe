#include "game/gameplay/PortalNextLevel.h"

#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerCollider_internal.h"
#include "game/gameplay/PortalInterstitial_internal.h"

void PortalNextLevel::onCharacterEnter(engine::CharacterBody& c) {
  // Only the player moves between maps: a climber here must not carry the player off.
  if (&c != PlayerBody() || !Levels::Instance) return;
  SetPlayerCollider(false);
  isCan = Levels::Instance->GoToNextLevel(PortalInterstitial());
}

void PortalNextLevel::onCharacterExit(engine::CharacterBody& c) {
  if (&c != PlayerBody()) return;
  if (!isCan) SetPlayerCollider(true);
}
