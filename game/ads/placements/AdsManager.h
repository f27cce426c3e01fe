#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/placements/AdsPos.h"
#include "game/ads/placements/StructAdsConfig.h"

namespace engine {
class GameObject;
}

class AdsControl;

// The one door through which game code asks for an advertisement. Interstitial requests pass
// the placement's switch and minimum interval (game time since the last interstitial request
// of any placement), then the controller's readiness; rewarded requests go to the controller
// directly. Also shows the first banner and app-open ads. One per game, surviving scene loads,
// reached through `instance`.
//
// Overlay wiring (our scene's choices):
// - A due break request raises BlockAds, keeps its continuation in currentAct and, after one
//   second of real time, asks for the interstitial. BlockAds is lowered and CallAct runs, once,
//   when that interstitial has ended (dismissed or failed to display, seen on the next frame),
//   or right after the request when no interstitial went on screen.
// - An interstitial request while a break is pending, while a rewarded lead-in runs or while a
//   full-screen ad is on screen is not due: its continuation runs at once and the pending break
//   goes on untouched. So every continuation runs exactly once.
// - A rewarded request lowers BlockAds right after its lead-in, once the ad has been asked for
//   (the controller's own overlay covers the opening ad); this never runs CallAct.
class AdsManager : public engine::Component {
 public:
  static AdsManager* instance;

  AdsControl* adsControl = nullptr;         // the controller; AdsControl::Instance when unset
  engine::GameObject* noAdPanel = nullptr;  // shown when no rewarded ad is available
  float lastTiemShowAds = 0;                // game seconds of the last interstitial request
  StructAdsConfig structAds;
  bool isShowingAds = false;               // an ad was on screen when the app was last paused
  engine::GameObject* BlockAds = nullptr;  // shown through the lead-in before an ad
  std::function<void()> currentAct;        // continuation of the latest break request

  StructAdsConfig& StructAds() { return structAds; }

  void awake() override;
  void update() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

  // Reads the placement table document; null or a bad document gives the empty table.
  void InitDataStructAds(const std::string& value);
  // Interstitial request; onDone (may be empty) is the caller's continuation.
  void ShowForceAds(AdsPos adPos, bool isbreak, std::function<void()> onDone);
  // Rewarded request: ac runs when the reward is earned, act once the request is settled.
  void ShowRewaredAds(std::function<void()> ac, AdsPos adPos, std::function<void()> act);
  void ShowFirstBanner();
  // An app-open ad, when the remote isShowOA is 1.
  void ShowOpenAds();
  // The table switches breakStay on.
  bool IsShowBreak();
  // Runs currentAct if set; it is not cleared.
  void CallAct();

  // A break request is between its request and its continuation.
  bool BreakPending() const { return breakPending_; }

 private:
  AdsControl* control() const;
  void LogEventAds(AdsPos pos);
  void SetBlockAds(bool active);
  void EndBreak();

  bool breakPending_ = false;    // from a due break request until its continuation has run
  bool breakAdShowing_ = false;  // the break's interstitial went on screen and has not ended
  int rewardLeadIns_ = 0;        // rewarded lead-ins still running
};
