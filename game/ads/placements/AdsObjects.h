#pragma once

#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

class AdsControl;
class AdsManager;
class GadsmeManager;
class AdmobAutoFloorManager;
class AdmobBanner;
class AdmobVsMaxMediationManager;
class MaxMediation;
class NativeAdmobManager;

// The advertising objects of the loading scene, wired to each other as the scene sets them.
struct AdsObjects {
  AdsControl* control = nullptr;
  MaxMediation* maxMediation = nullptr;
  AdmobAutoFloorManager* admobAutoFloorManager = nullptr;
  AdmobVsMaxMediationManager* admobVsMaxMediationManager = nullptr;
  AdmobBanner* admobBanner = nullptr;
  NativeAdmobManager* nativeAdmobManager = nullptr;
  AdsManager* manager = nullptr;
  GadsmeManager* gadsmeManager = nullptr;  // the in-scene ads, beside the placement facade
  // Overlays on canvases of their own that take every touch while active; made inactive.
  engine::GameObject* blockShowAds = nullptr;  // the controller's, while a full-screen ad opens
  engine::GameObject* blockAds = nullptr;      // the placement facade's, through the lead-in
  engine::GameObject* noAdPanel = nullptr;     // the no-ad notice, with an OK button; inactive
};

// Creates the objects in the scene being built (or the active one). Both root objects survive
// scene loads; the overlays and the notice are their children. The network stand-ins are
// services of the world (sdk::MaxSdk, sdk::AdmobSdk), looked up when used.
AdsObjects CreateAdsObjects(engine::World& world, const std::string& defaultData = {});
