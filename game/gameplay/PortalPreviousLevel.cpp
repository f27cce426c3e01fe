/*
 * Moves the player one map back by lowering the catalogue's shared curIndex and then asking it to
 * go there.
 */
#include "game/gameplay/PortalPreviousLevel.h"

#include "engine/core/World.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerCollider_internal.h"
#include "game/gameplay/PortalInterstitial_internal.h"
#include "game/services/FirebaseAnalyticsControl.h"

void PortalPreviousLevel::onCharacterEnter(engine::CharacterBody& c) {
  if (&c != PlayerBody() || !Levels::Instance) return;
  Levels& levels = *Levels::Instance;
  if (levels.curIndex <= 0) {
    world().log().warning("PortalPreviousLevel on the first map ignored");
    return;
  }
  SetPlayerCollider(false);
  // Logs the map being left: curIndex 2 is reported as 3, before the index is lowered.
  if (FirebaseAnalyticsControl::Instance)
    FirebaseAnalyticsControl::Instance->LogEventBack(levels.curIndex + 1);
  levels.curIndex -= 1;
  levels.GoToLevel(PortalInterstitial());
}
