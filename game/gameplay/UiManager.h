#pragma once

#include <functional>

#include "engine/core/Component.h"

class PopupRate;
class PopupUnlockMap;

// Hub of the play screen's flow.
//
// Still to come with the game-flow screens: the wave notices and their tweens, the died screen,
// the wins banner, the not-enough notice, the touch controls' visibility and the button handlers.
// This declares what the level catalogue and the points call, and the rating trigger.
class UiManager : public engine::Component {
 public:
  static UiManager* instance;

  PopupUnlockMap* popupUnlock = nullptr;  // the unlock-map screen
  bool isEnd = false;                     // the unlock screen was opened from the end portal
  PopupRate* popupRate = nullptr;         // the rating prompt
  int countShowRate = 0;                  // end-portal arrivals counted in this run

  void awake() override;
  void onDestroy() override;

  virtual void ShowNoticeWave(bool active);
  virtual void ShowNoticeWaveLevel(int level, bool active);
  // The wins banner "You got +" cups " Wins".
  virtual void ShowAddCupsWin(int cups);
  // The not-enough-cups notice.
  virtual void ShowNotEnough();

  // Offers the rating prompt unless it was answered ("Rate" stored); `act` (may be empty) runs
  // when it closes, or at once.
  void ShowRate(std::function<void()> act);
  // The end-portal rule: the prompt comes at the second finish of a run, at most once a day,
  // never on the day of install and never once answered. `act` always runs.
  void CountShowRate(std::function<void()> act);
};
