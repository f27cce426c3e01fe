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
// buttons, the wins banner, the not-enough notice, the touch controls' visibility, the rewarded
// speed button and when to offer the rating prompt. One per game scene, reached through
// `instance`. The On* handlers are bound to their buttons in the scene; no code calls them.
class UiManager : public engine::Component {
 public:
  using Action = std::function<void()>;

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
  void ShowNoticeWave(bool active);
  // The level notice reads "LEVEL " followed by the level.
  void ShowNoticeWaveLevel(int level, bool active);
  // The wins banner "You got +" cups " Wins": fades in 0.5 s, holds 1 s, fades out 0.5 s. A
  // banner still up starts over.
  void ShowAddCupsWin(int cups);
  // The not-enough-cups notice.
  void ShowNotEnough();
  void ShowInput(bool active);
  void ShowPopupDied(bool active, bool isFall);
  void ShowPopupUnlockMap(bool active, bool isEnd);

  // Offers the rating prompt unless it was answered ("Rate" stored); `act` (may be empty) runs
  // when it closes, or at once.
  void ShowRate(std::function<void()> act);
  // The end-portal rule: the prompt comes at the second finish of a run, at most once a day,
  // never on the day of install and never once answered. `act` always runs.
  void CountShowRate(std::function<void()> act);

  // Died screen: respawn at the map's spawn, then an interstitial.
  void OnClickRespawn();
  // Died screen: stand up where the player died.
  void OnClickResume();
  // Play screen: a rewarded advertisement that doubles the score.
  void OnClickRWSpeed();
  // Unlock screen: unlock the first locked map by a rewarded advertisement; without the reward
  // nothing happens and the screen stays open.
  void OnClickRwUnlock();
  // Unlock screen (enough cups): an interstitial (after the rating prompt on the first unlock),
  // then unlock the map and move there. Cups are a threshold: none are spent.
  void OnClickGoNow();
  // Unlock screen: an interstitial, then the same map again (from the end portal) or the
  // player's collider back at the next-map portal.
  void OnClickNoThanks();

 private:
  // The cups gain and the current map's celebration.
  void ShowGain();
  // The same, when the unlock screen came from the end portal.
  void ShowGainIfEnd();
  void ClosePopupUnlock();
  void ShowNotice(engine::GameObject* notice, bool active, engine::Tween& pulse,
                  engine::Tween& showHide);
};
