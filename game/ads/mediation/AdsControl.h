#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/store/MemoryStore.h"
#include "game/ads/mediation/DataAdsMediationConfig.h"

namespace engine {
class GameObject;
}

class MaxMediation;
class AdmobAutoFloorManager;
class AdmobVsMaxMediationManager;
class NativeAdmobManager;
class AdmobBanner;

// The one entry point for advertisements: reads the mediation configuration, starts the
// manager of its mode and forwards readiness questions and show requests to it. Owns the flags
// the managers share, the overlay raised while a full-screen ad opens, and the callers'
// completion actions. One per game, surviving scene loads, reached through `Instance`.
//
// Modes: 0 = AdmobVsMaxMediationManager (AdMob against MAX); 1 = MaxMediation with
// AdmobAutoFloorManager; 2 = banner and app-open requests routed as in mode 1, no network
// started. Any other mode starts and routes nothing.
class AdsControl : public engine::Component {
 public:
  static AdsControl* Instance;

  std::string defaultData;  // mediation text used when nothing is stored
  std::string nameDefaultData = "data_adsconfig_default";  // store key of the last good text
  std::optional<DataAdsMediationConfig> dataAdsMediationConfig;
  bool isInit = false;
  MaxMediation* maxMediation = nullptr;
  AdmobAutoFloorManager* admobAutoFloorManager = nullptr;
  AdmobVsMaxMediationManager* admobVsMaxMediationManager = nullptr;
  ::NativeAdmobManager* nativeAdmobManager = nullptr;
  ::AdmobBanner* admobBanner = nullptr;
  bool isShowingAds = false;  // a full-screen ad is being shown
  bool isGetReward = false;   // a reward was earned and its action not yet run
  int banner_collab = 0;
  int banner_type = 0;
  std::function<void()> rwAction;
  std::function<void()> faAction;
  engine::GameObject* objBlockShowAds = nullptr;  // blocks input while a full-screen ad opens
  bool isCanShowBanner = false;
  bool isLoadOpenAdsDone = false;

  ::NativeAdmobManager* NativeAdmobManager() const { return nativeAdmobManager; }
  ::AdmobBanner* AdmobBanner() const { return admobBanner; }
  int Banner_collab() const { return banner_collab; }
  int Banner_type() const { return banner_type; }
  bool IsLoadOpenAdsDone() const { return isLoadOpenAdsDone; }
  void IsLoadOpenAdsDone(bool value) { isLoadOpenAdsDone = value; }

  void awake() override;
  // Runs the reward action of a reward earned since the last frame.
  void update() override;
  void onDestroy() override;

  // Init(my_mediation of the remote configuration); called once by the start-up sequence.
  void Init();
  // First initialisation; does nothing once initialised.
  void Init(const std::string& data);
  // Re-reads the configuration from `data` and restarts the managers; at any time.
  void ReInitAllData(const std::string& data);
  // Reads the configuration if never read, then hands it again to the managers' ReInit.
  void ReInitMediation();
  // Recovery when the app regains focus after remote configuration was fetched.
  void CheckOnPause();

  bool CheckFA();
  void ShowFAAds();
  // `a` runs (once) when the interstitial closes or fails to display; at once when not initialised.
  void ShowFAAds(std::function<void()> a);

  bool CheckRW();
  void ShowReward();
  // `a` runs on the frame after the reward is earned.
  void ShowReward(std::function<void()> a);

  void ShowBanner();
  void HiddenBanner();
  // Shows the banner on the first frame a manager has one (the CallBanner routine).
  void ShowBannerFirstGame();
  void ShowOpenAds();
  // A full-screen ad is on screen: isShowingAds, or one of the mode-0 shows that leave it
  // clear (an interstitial in place of a rewarded ad, the AdMob app-open ad).
  bool FullScreenAdOnScreen() const;

  // Sets the overlay's active state to `v` when it exists and differs.
  void SetActiveBlockShowFAAds(bool v);
  // Runs the pending interstitial action once, if any.
  void CallActionFA();
  // Shows MAX's consent flow to an existing user in GDPR geography.
  void ManagerExistingPrivacySettings();

  engine::Routine CallBanner();

 private:
  int unknownModeNoted_ = 0;  // the last mode other than 0 and 1 warned about
  void ConnectRemoteConfig();
  void ReadConfiguration(const std::string& data);  // steps 1 to 4 of an initialisation
  void StartManagers(bool reinit);                  // step 5
  void LowerOverlayIfNothingShown(bool wasShowing);
  void ShowInterstitial();             // the show of ShowFAAds once the request may go ahead
  engine::MemoryStore fallbackStore_;  // used when the world has no persistent store
};
