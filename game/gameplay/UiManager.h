#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

class PopupEnd;
class PopupRate;
class PopupUnlockMap;

// Hub of the play screen's flow: the wave notices, the died and unlock-map screens and their
// buttons, the wins banner, the not-enough notice, the touch controls' visibility and when to
// offer the rating prompt. One per game scene, reached through `instance`.
class UiManager : public engine::Component {
 public:
  static UiManager* instance;

  engine::GameObject* NoticeWave = nullptr;       // the wave-coming notice
  engine::GameObject* NoticeWaveLevel = nullptr;  // the wave-level notice
  engine::Text* Level = nullptr;                  // text of the wave-level notice
  PopupEnd* popupDied = nullptr;
  engine::GameObject* buttonRespawn = nullptr;
  engine::GameObject* buttonResume = nullptr;
  engine::GameObject* input = nullptr;  // the touch controls
  engine::GameObject* notEnough = nullptr;
  PopupUnlockMap* popupUnlock = nullptr;
  engine::CanvasGroup* addCupsWin = nullptr;  // the wins banner
  engine::Text* addCupsWinText = nullptr;
  PopupRate* popupRate = nullptr;
  int countShowRate = 0;                              // end-portal arrivals counted in this run
  engine::Tween _scaleTweenWave, _scaleTweenWave1;    // pulse, show/hide of the wave notice
  engine::Tween _scaleTweenLevel, _scaleTweenLevel1;  // pulse, show/hide of the level notice
  bool isEnd = false;  // the unlock screen was opened from the end portal

  void awake() override;
  void onDestroy() override;

  // Shows or hides a wave notice; showing a shown notice or hiding a hidden one does nothing.
  virtual void ShowNoticeWave(bool active);
  // The level notice reads "LEVEL " followed by the level.
  virtual void ShowNoticeWaveLevel(int level, bool active);
  // The wins banner "You got +" cups " Wins", faded in and out.
  virtual void ShowAddCupsWin(int cups);
  // The not-enough-cups notice.
  virtual void ShowNotEnough();
  void ShowInput(bool active);
  void ShowPopupDied(bool active, bool isFall);
  void ShowPopupUnlockMap(bool active, bool isEnd);

  // Offers the rating prompt unless it was answered ("Rate" stored); `act` (may be empty) runs
  // when it closes, or at once.
  void ShowRate(std::function<void()> act);
  // The end-portal rule: the prompt comes at the second finish of a run, at most once a day,
  // never on the day of install and never once answered. `act` always runs.
  void CountShowRate(std::function<void()> act);

 private:
  void ShowNotice(engine::GameObject* notice, bool active, engine::Tween& pulse,
                  engine::Tween& showHide);
};
