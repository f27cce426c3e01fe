#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AdsControl;
class AdsManager;
class RemoteConfigController;

// The service half of start-up, run by the loading screen: remote configuration, then the ads
// controller and the placement table, then (when remote configuration asks for an app-open ad
// at start) a wait of at most 10 seconds of real time for that ad to load.
class InitRemoteOrlAds : public engine::Component {
 public:
  RemoteConfigController* remoteConfigController = nullptr;
  AdsControl* adsControl = nullptr;
  AdsManager* adsManager = nullptr;
  bool isWaitLoadOpenAds = false;  // scene switch; the start-up routine does not consult it
  bool isInitRemote = false;
  bool isInitAds = false;
  bool isLoadedDone = false;
  bool isInit = false;

  bool IsInitRemote() const { return isInitRemote; }
  bool IsInitAds() const { return isInitAds; }

  // The start-up routine; run once, awaited by LoadingScene::Loading.
  engine::Routine Init();

  void start() override;
};
