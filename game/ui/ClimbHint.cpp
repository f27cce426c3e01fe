#include "game/ui/ClimbHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/UiManager.h"
#include "game/ui/PopupEnd.h"

void ClimbHint::update() {
  if (!notice || !hint) return;
  const bool up = notice->activeSelf();
  const bool announced = up && !noticeUp_;
  if (!up && noticeUp_) hint->setActive(false);  // it goes with the notice
  // Washed away before the wave: the died panel takes the middle of the screen, and the hint,
  // under the notice, would run into its title.
  if (hint->activeSelf() && UiManager::instance && UiManager::instance->popupDied &&
      UiManager::instance->popupDied->gameObject().activeSelf())
    hint->setActive(false);
  noticeUp_ = up;
  if (!announced || !Levels::Instance || Levels::Instance->curIndex != 0) return;
  engine::Store* store = world().service<engine::Store>();
  if (!store || store->hasKey(kShownKey)) return;
  store->setInt(kShownKey, 1);
  store->flush();
  hint->setActive(true);
}
