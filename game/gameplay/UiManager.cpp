/*
 * Steers the play screen between the wave countdown, the portals and the player. Others call in to
 * show notices and screens, and the button handlers close a screen, run an advertisement and then
 * let Levels or PlayerControl act. Work that has to wait travels as a callback through the rating
 * prompt or the advertisement. isEnd is the state shared by these paths: it is set as the unlock
 * screen opens and read much later to decide what follows.
 */
#include "game/gameplay/UiManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerCollider_internal.h"
#include "game/gameplay/PlayerControl.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/ui/PopupEnd.h"
#include "game/ui/PopupRate.h"
#include "game/ui/PopupUnlockMap.h"

UiManager* UiManager::instance = nullptr;

void UiManager::awake() {
  instance = this;
}

void UiManager::onDestroy() {
  // Clears the pointer only if it is still this object's, so that a hub destroyed late does not
  // wipe out one that has already taken its place.
  if (instance == this) instance = nullptr;
}

// Both notices share this: a quick growth followed by an endless pulse, or a quick shrink followed
// by deactivation. Each notice brings its own two tween slots, so one notice never stops the
// other's animation.
void UiManager::ShowNotice(engine::GameObject* notice, bool active, engine::Tween& pulse,
                           engine::Tween& showHide) {
  auto* tweens = world().system<engine::TweenSystem>();
  engine::Transform& t = notice->transform();
  if (active) {
    t.setLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
    notice->setActive(true);
    showHide.kill();
    if (!tweens) {
      t.setLocalScale(glm::vec3(1.0f));
      return;
    }
    // The growth ends after this call has returned, so the lambda copies plain pointers. The slot
    // it points at is a member of this object, which is how a later hide can reach the endless
    // pulse and kill it.
    engine::Tween* pulseSlot = &pulse;
    engine::TweenSystem* system = tweens;
    engine::Transform* target = &t;
    showHide = tweens->scale(t, 1.0f, 0.1).setEase(engine::Ease::OutBack).onComplete([=] {
      target->setLocalScale(glm::vec3(1.0f));
      *pulseSlot = system->scale(*target, 1.1f, 0.25)
                       .setEase(engine::Ease::InOutSine)
                       .setLoops(-1, engine::LoopType::Yoyo);
    });
    return;
  }
  // The pulse goes first: it loops without end and would otherwise keep writing the scale while
  // the shrink runs.
  pulse.kill();
  pulse = {};
  showHide.kill();
  if (!tweens) {
    notice->setActive(false);
    return;
  }
  showHide = tweens->scale(t, 0.0f, 0.1).onComplete([notice] { notice->setActive(false); });
}

void UiManager::ShowNoticeWave(bool active) {
  // The countdown repeats its calls every second; this check keeps the sound and the growth to one
  // per showing.
  if (!NoticeWave || NoticeWave->activeSelf() == active) return;
  if (active && AudioControl::Instance) AudioControl::Instance->PlayNoticeWave();
  ShowNotice(NoticeWave, active, _scaleTweenWave, _scaleTweenWave1);
}

void UiManager::ShowNoticeWaveLevel(int level, bool active) {
  if (!NoticeWaveLevel || NoticeWaveLevel->activeSelf() == active) return;
  if (active) {
    if (AudioControl::Instance) AudioControl::Instance->PlayNoticeLevel();
    if (Level) Level->text = "LEVEL " + std::to_string(level);
  }
  ShowNotice(NoticeWaveLevel, active, _scaleTweenLevel, _scaleTweenLevel1);
}

void UiManager::ShowAddCupsWin(int cups) {
  if (addCupsWinText) addCupsWinText->text = "You got +" + std::to_string(cups) + " Wins";
  if (!addCupsWin) return;
  engine::GameObject* banner = &addCupsWin->gameObject();
  auto* tweens = world().system<engine::TweenSystem>();
  // A banner still up starts over: its old sequence must not hide the new one half way.
  if (tweens) tweens->killTweensOf(*banner);
  addCupsWin->setAlpha(0);
  banner->setActive(true);
  if (!tweens) return;
  engine::Sequence seq = tweens->sequence();
  // Ties the sequence to the banner, so that killTweensOf above finds it at the next call.
  seq.setTarget(*banner);
  seq.append(tweens->fade(*addCupsWin, 1.0f, 0.5))
      .appendInterval(1.0)
      .append(tweens->fade(*addCupsWin, 0.0f, 0.5));
  seq.onComplete([banner] { banner->setActive(false); });
}

void UiManager::ShowNotEnough() {
  if (notEnough) notEnough->setActive(true);
}

void UiManager::ShowInput(bool active) {
  if (input) input->setActive(active);
}

void UiManager::ShowPopupDied(bool active, bool /*isFall*/) {
  if (!popupDied) return;
  if (active) {
    popupDied->Open();
  } else {
    popupDied->Close();
  }
}

void UiManager::ShowPopupUnlockMap(bool active, bool end) {
  if (!popupUnlock) return;
  if (active) {
    // Stored before Open, since the screen's handlers depend on it.
    isEnd = end;
    popupUnlock->Open();
  } else {
    popupUnlock->Close();
  }
}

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

// Finishes on day 1 or after an answer are not counted. Otherwise the equality gives one chance
// per run: finish 1 runs act, finish 2 may show the prompt, finish 3 and later run act again. If
// the prompt was already shown today, finish 2 uses up the chance.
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

namespace {

FirebaseAnalyticsControl* analytics() {
  return FirebaseAnalyticsControl::Instance;
}

void forceAds(AdsPos pos, UiManager::Action onDone) {
  if (AdsManager::instance)
    AdsManager::instance->ShowForceAds(pos, true, std::move(onDone));
  else if (onDone)
    onDone();  // no advertising at all: the flow goes on as after a placement that is not due
}

}  // namespace

void UiManager::ShowGain() {
  if (PointControl::Instance) PointControl::Instance->AnimAddCups();
  if (Levels::Instance)
    if (LevelControl* map = Levels::Instance->CurLevel()) map->Congrat();
}

void UiManager::ShowGainIfEnd() {
  if (isEnd) ShowGain();
}

void UiManager::ClosePopupUnlock() {
  if (popupUnlock) popupUnlock->Close();
}

// The died screen closes first and the advertisement starts only from the respawn's callback, so
// it does not cover a player who is still being moved.
void UiManager::OnClickRespawn() {
  if (analytics()) analytics()->LogEventButtonRespawn();
  ShowPopupDied(false, false);
  if (PlayerControl::instance)
    PlayerControl::instance->Respawn([] { forceAds(AdsPos::btnRespawn, nullptr); });
}

void UiManager::OnClickResume() {
  if (PlayerControl::instance) PlayerControl::instance->Resume();
  // The death hid the touch controls and only a respawn shows them again: standing up
  // without them would leave the player unable to move.
  ShowInput(true);
  ShowPopupDied(false, false);
}

void UiManager::OnClickRWSpeed() {
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
  if (analytics()) analytics()->LogEventRWSpeed();
  if (!AdsManager::instance) return;
  AdsManager::instance->ShowRewaredAds(
      [] {
        if (PointControl::Instance) PointControl::Instance->DoubleSpeed();
      },
      AdsPos::rwSpeed, nullptr);
}

void UiManager::OnClickRwUnlock() {
  if (analytics()) analytics()->LogEventRWUnlockMap();
  if (!AdsManager::instance) return;
  AdsManager::instance->ShowRewaredAds(
      [this] {
        if (Levels::Instance)
          Levels::Instance->UnlockLevelRw([this] {
            ShowGainIfEnd();
            // Read in the unlock's callback, so 2 marks the first unlock. OnClickGoNow asks before
            // unlocking and therefore tests for 1.
            if (Levels::Instance && Levels::Instance->unlockedLevels == 2) ShowRate(nullptr);
          });
        ClosePopupUnlock();
      },
      AdsPos::rwUnlock, nullptr);
}

void UiManager::OnClickGoNow() {
  // The unlock waits for the advertisement, and the advertisement for the rating prompt if there
  // is one. The unlock screen itself closes at once, without waiting for either.
  Action go = [this] {
    forceAds(AdsPos::btnGoNow, [this] {
      if (Levels::Instance) Levels::Instance->UnlockLevelRw([this] { ShowGainIfEnd(); });
    });
  };
  if (Levels::Instance && Levels::Instance->unlockedLevels == 1)
    ShowRate(std::move(go));
  else
    go();
  ClosePopupUnlock();
}

void UiManager::OnClickNoThanks() {
  if (analytics()) analytics()->LogEventButtonNotks();
  forceAds(AdsPos::btnNoUnlock, [this] {
    if (isEnd) {
      if (PlayerControl::instance) PlayerControl::instance->Respawn([this] { ShowGain(); });
    } else {
      // The next-map portal took the collider away when the player entered; declining leaves the
      // player on this map, so it has to come back.
      SetPlayerCollider(true);
    }
    ClosePopupUnlock();
  });
}
