#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/mediation/DataAdmobAutoFloor.h"
#include "game/ads/mediation/InitNotice.h"

namespace sdk {
class AdmobSdk;
class AdmobInterstitialAd;
class AdmobRewardedAd;
}  // namespace sdk

// Mediation mode 1, beside MaxMediation: keeps one AdMob interstitial and one rewarded ad
// loaded (through the sdk::AdmobSdk service of the world) by walking a waterfall from the
// highest price floor down. Step i < n is the sorted list's entry n - 1 - i, step n is idHi,
// step n + 1 is idMe, step n + 2 restarts from the top after delayReload. A failed load moves
// one step down after delayTime; a load, and every use of the loaded ad, starts from the top.
class AdmobAutoFloorManager : public engine::Component {
 public:
  bool isInit = false;     // AdMob initialised
  bool initAdmob = false;  // AdMob initialisation in progress
  std::optional<DataAdmobAutoFloor> listManualIDFA;
  std::optional<DataAdmobAutoFloor> listManualIDRW;
  std::optional<DataAdmobAutoFloor> listManualIDBN;  // not used
  float delayTime = 0;                               // seconds of game time after a failed load
  float delayReload = 0;  // seconds of game time before an exhausted waterfall restarts
  std::shared_ptr<sdk::AdmobInterstitialAd> interstitialAd;
  bool isLoadingFAAdmob = false;
  int indexInList = 0;
  std::shared_ptr<sdk::AdmobRewardedAd> _rewardedAd;
  bool isLoadingRWAdmob = false;
  int indexInListRW = 0;

  // Stores the waterfalls (their lists sorted ascending) and the pauses, then starts AdMob.
  void Init(const std::optional<DataAdmobAutoFloor>& dataFA,
            const std::optional<DataAdmobAutoFloor>& dataRW,
            const std::optional<DataAdmobAutoFloor>& dataBN, float delayTime, float delayReload);
  void ReInit(const std::optional<DataAdmobAutoFloor>& dataFA,
              const std::optional<DataAdmobAutoFloor>& dataRW,
              const std::optional<DataAdmobAutoFloor>& dataBN, float delayTime, float delayReload);
  // With isForce, or when AdMob is neither starting nor up, asks AdsControl to re-initialise.
  void ReInit(bool isForce);

  bool GetFA();
  bool GetRW();
  void ShowFAAd();
  void ShowAdRW();
  // Load the current waterfall step; also the targets of the delayed calls by name.
  void CallLoadFA();
  void CallLoadRW();
  void LoadInterstitialAdAdmob(const std::string& id);
  void LoadRewardedAd(const std::string& id);

 private:
  sdk::AdmobSdk* sdk() const;
  void InitAdmob();

  // What tells the interstitial and rewarded paths apart: their waterfall, state and log texts.
  struct Format;
  static const Format kInterstitial;
  static const Format kRewarded;
  // Loads the format's current waterfall step, or restarts the waterfall after delayReload.
  void CallLoad(const Format& f);
  // Loads unit `id` into `slot`; `load` asks the SDK for it.
  template <class Ad, class Load>
  void LoadAdmob(const Format& f, const std::string& id, std::shared_ptr<Ad>& slot, Load load);
  template <class Ad>
  void RegisterFullScreenEvents(Ad& ad, const Format& f);

  InitNotice initNotice_{"AdMob"};
  // Callbacks do nothing once this component is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
