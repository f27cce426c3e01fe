/*
 * Connects the settings popup to the audio volumes, the player's sensitivity and the back key.
 * Open and Close wrap the inherited panel animations, and closing_ marks the stretch between a
 * close request and the object going inactive. SetUi copies stored values into the sliders, while
 * the three Update methods carry slider values back.
 */
#include "game/ui/PopupSetting.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/ads/placements/AdsManager.h"
#include "game/gameplay/PlayerControl.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/ui/SliderPro.h"

void PopupSetting::Open() {
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
  if (FirebaseAnalyticsControl::Instance) FirebaseAnalyticsControl::Instance->LogEventButtonPause();
  closing_ = false;
  OpenPanel();
}

void PopupSetting::Close() {
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
  // Set before the ad is requested, because shut may run later; meanwhile IsOpen answers false and
  // the back key cannot start a second close.
  closing_ = true;
  auto shut = [this] { ClosePanel(); };
  if (AdsManager::instance)
    AdsManager::instance->ShowForceAds(AdsPos::btnCloseSetting, true, shut);
  else
    shut();
}

void PopupSetting::SetUi() {
  PlayerControl* player = PlayerControl::instance;
  // The slider holds a fraction: Sens 3 with maxSens 12 gives 0.25. A zero maxSens gives 0 instead
  // of a division by zero.
  if (sens && player) sens->Value(player->maxSens != 0 ? player->Sens / player->maxSens : 0.0f);
  if (AudioControl* audio = AudioControl::Instance) {
    if (music) music->Value(audio->musicVolume);
    if (fx) fx->Value(audio->soundVolume);
  }
}

void PopupSetting::UpdateSliderMusicValue() {
  if (AudioControl::Instance && music) AudioControl::Instance->SetMusicVolume(music->Value());
}

void PopupSetting::UpdateSliderFxVolume() {
  if (AudioControl::Instance && fx) AudioControl::Instance->SetSoundVolume(fx->Value());
}

void PopupSetting::UpdateSliderSens() {
  if (FirebaseAnalyticsControl::Instance) FirebaseAnalyticsControl::Instance->LogEventButtonSens();
  if (PlayerControl::instance && sens) PlayerControl::instance->SetSens(sens->Value());
}

bool PopupSetting::IsOpen() const {
  return gameObject().activeInHierarchy() && !closing_;
}

void PopupSetting::OnBackKey(engine::World& world) {
  // The lookup has to find an inactive popup too, since the pause branch below runs only when its
  // object is off.
  PopupSetting* popup = world.findObjectOfType<PopupSetting>(true);
  if (!popup) return;
  if (popup->gameObject().activeSelf()) {
    // While a close is under way the key does nothing.
    if (popup->IsOpen()) popup->Close();
    return;
  }
  if (popup->pauseButton && popup->pauseButton->isInteractable() &&
      popup->pauseButton->gameObject().activeInHierarchy())
    popup->pauseButton->click();
}
