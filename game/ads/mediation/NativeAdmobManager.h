#pragma once

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "game/ads/mediation/NativeConfigRemote.h"

namespace sdk {
class AdmobNativeOverlayAd;
struct AdmobAdError;
}  // namespace sdk

// One AdMob native overlay (the "medium" template at the bottom of the screen), loaded through
// the sdk::AdmobSdk service of the world from the native document's unit list: a waterfall
// over the list, a 180-second pause (game time) after the fourth pass without a load, and a
// minimum age before a refresh. Its operations are for scene controls to call.
class NativeAdmobManager : public engine::Component {
 public:
  int index = 0;          // position in listId of the unit being tried
  int indexContinue = 0;  // complete passes over listId without a load
  bool isLoadingNativeAds = false;
  bool isWaitingLoad = false;
  std::optional<NativeConfigRemote> nativeConfigRemote;
  float lastTimeLoadedNativeAds = 0;  // game seconds
  std::shared_ptr<sdk::AdmobNativeOverlayAd> nativeOverlay;

  // Reads ads_config_native of the remote configuration (absent when empty or bad).
  void InitNativeData();
  void RequestNativeAds();
  void RequestNativeAd(int index);
  void RenderAd();
  void CallWhenDestroyNative(bool isCheck);
  // Target of the delayed call by name that ends the pause.
  void RequestNativeDelay();
  void ClearNativeAds();
  bool CheckNative();
  void ShowAd();
  void HideAd();
  void DestroyAd();

 private:
  void NextUnit();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
