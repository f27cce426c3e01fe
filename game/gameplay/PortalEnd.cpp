/*
 * Settles what reaching the finish means for whoever enters it: a climber is sent back through
 * RespawnAi, while the player gets the sound, cups and analytics event at once, then the unlock
 * screen, which CountShowRate may hold back until the rating prompt closes.
 */
#include "game/gameplay/PortalEnd.h"

#include "engine/core/GameObject.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerCollider_internal.h"
#include "game/gameplay/PortalInterstitial_internal.h"
#include "game/gameplay/UiManager.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/ui/PopupUnlockMap.h"

void PortalEnd::onCharacterEnter(engine::CharacterBody& c) {
  if (&c != PlayerBody()) {
    if (auto* climber = c.gameObject().getComponent<Character>()) climber->RespawnAi();
    return;
  }
  if (AudioControl::Instance) AudioControl::Instance->PlayWin();
  SetPlayerCollider(false);
  if (PointControl::Instance) PointControl::Instance->AddCups();
  // Maps are logged from 1, so index 0 is reported as gate 1.
  if (FirebaseAnalyticsControl::Instance && Levels::Instance)
    FirebaseAnalyticsControl::Instance->LogEventGate(Levels::Instance->curIndex + 1);
  auto next = [] {
    if (!UiManager::instance) return;
    // Set before Open, because the unlock screen's buttons read it to choose their end-portal
    // branch.
    UiManager::instance->isEnd = true;
    if (UiManager::instance->popupUnlock) UiManager::instance->popupUnlock->Open();
  };
  if (UiManager::instance)
    UiManager::instance->CountShowRate(next);
  else
    next();
}
