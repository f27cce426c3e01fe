#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace sdk {
class AdmobBannerView;
}

// The bottom AdMob banner used when the remote banner_type selects AdMob (through the
// sdk::AdmobSdk service of the world). Loaded by the AdMob-based manager that starts AdMob,
// optionally collapsible (banner_collab 0), retried with back-off (2^min(6, n) s of game time).
class AdmobBanner : public engine::Component {
 public:
  std::string _adUnitId;
  bool isShowing = false;
  std::shared_ptr<sdk::AdmobBannerView> _bannerView;
  int bannerRetryAttempt = 0;

  // Sets the unit id (given by AdsControl on every configuration read).
  void Init(const std::string& id);
  void LoadBannerAdMob();
  void ShowAdmobBanner();
  void HiddenAdmobBanner();
  void CreateBannerView();
  void DestroyBannerView();
  // Retry target of the delayed call by name: reloads with a plain request.
  void LoadBannerAdMobAgain();

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
