#include "game/gameplay/UiManager.h"

#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "game/gameplay/Levels.h"
#include "game/services/PopupRate.h"

UiManager* UiManager::instance = nullptr;

void UiManager::awake() {
  instance = this;
}

void UiManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

// Filled in with the game-flow screens.
void UiManager::ShowNoticeWave(bool /*active*/) {}
void UiManager::ShowNoticeWaveLevel(int /*level*/, bool /*active*/) {}
void UiManager::ShowAddCupsWin(int /*cups*/) {}
void UiManager::ShowNotEnough() {}

namespace {
bool rated(const engine::Component& c) {
  auto* store = c.world().service<engine::Store>();
  return store && store->hasKey("Rate");
}
}  // namespace

void UiManager::ShowRate(std::function<void()> act) {
  if (!rated(*this) && popupRate) {
    popupRate->Pop(std::move(act));
  } else if (act) {
    act();
  }
}

void UiManager::CountShowRate(std::function<void()> act) {
  if (rated(*this) || !Levels::Instance || Levels::Instance->day == 1) {
    if (act) act();
    return;
  }
  countShowRate += 1;
  if (countShowRate == 2 && !Levels::Instance->IsShowedRateToday()) {
    ShowRate(std::move(act));
    return;
  }
  if (act) act();
}
