/*
 * Builds the advertising part of the scene as two root objects, one with the mediation components
 * and one with the placement components, and connects them by plain pointers. The overlays and the
 * notice are made by local helpers as children of these roots, each on its own canvas and inactive
 * at first. The controller comes before the placement manager because the manager is handed a
 * pointer to it. The returned struct only points at the objects and does not own them.
 */
#include "game/ads/placements/AdsObjects.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/mediation/AdmobAutoFloorManager.h"
#include "game/ads/mediation/AdmobBanner.h"
#include "game/ads/mediation/AdmobVsMaxMediationManager.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/MaxMediation.h"
#include "game/ads/mediation/NativeAdmobManager.h"
#include "game/ads/placements/AdsManager.h"
#include "game/ads/placements/GadsmeManager.h"

namespace {

// Both loading overlays use this order and the notice uses one more, so the notice is drawn in
// front of them.
constexpr int kOverlaySortOrder = 900;

engine::Text& addLabel(engine::World& world, engine::GameObject& parent, const std::string& text,
                       int fontSize) {
  engine::GameObject& o = world.createObject("Label", &parent.transform());
  auto& r = o.addComponent<engine::RectTransform>();
  // Anchors at opposite corners with a zero size delta stretch the label over its whole parent, so
  // the text is centred in a box of any size.
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  auto& t = o.addComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = {1, 1, 1, 1};
  t.alignment = engine::Text::Alignment::MiddleCenter;
  // The label covers its parent, so as a raycast target it would stand between a touch and the
  // image or button beneath it.
  t.raycastTarget = false;
  return t;
}

// A screen-covering overlay on a canvas of its own: while active it takes every touch.
engine::GameObject& makeOverlay(engine::World& world, const std::string& name,
                                engine::GameObject& parent) {
  engine::GameObject& o = world.createObject(name, &parent.transform());
  o.addComponent<engine::RectTransform>();
  o.addComponent<engine::Canvas>().sortOrder = kOverlaySortOrder;
  // Nearly opaque: the screen it precedes the ad on (the died panel, the unlock screen) would
  // otherwise show through under the label.
  o.addComponent<engine::Image>().color = {0, 0, 0, 0.94f};
  addLabel(world, o, "Loading ad...", 56);
  // Starts hidden, since an active overlay would block input until something lowered it.
  o.setActive(false);
  return o;
}

// A small notice in the middle of the screen with an OK button that puts it away.
engine::GameObject& makeNotice(engine::World& world, engine::GameObject& parent) {
  engine::GameObject& o = world.createObject("NoAdPanel", &parent.transform());
  // The root has a canvas but no image of its own; the visible background belongs to the box, so
  // the screen around it is not darkened.
  o.addComponent<engine::RectTransform>();
  o.addComponent<engine::Canvas>().sortOrder = kOverlaySortOrder + 1;
  engine::GameObject& box = world.createObject("Box", &o.transform());
  auto& r = box.addComponent<engine::RectTransform>();
  r.sizeDelta = {760, 300};
  box.addComponent<engine::Image>().color = {0.1f, 0.1f, 0.12f, 0.95f};
  addLabel(world, box, "No ad available right now", 48);
  engine::GameObject& ok = world.createObject("Ok", &box.transform());
  auto& okRect = ok.addComponent<engine::RectTransform>();
  // Both anchors sit at the middle of the box's bottom edge, and the position then lifts the
  // button 60 units from there.
  okRect.anchorMin = okRect.anchorMax = {0.5f, 0};
  okRect.anchoredPosition = {0, 60};
  okRect.sizeDelta = {220, 90};
  ok.addComponent<engine::Image>().color = {0.1f, 0.6f, 0.2f, 1};
  addLabel(world, ok, "OK", 44);
  // The listener keeps a pointer to the notice root, not to the box, so OK hides the canvas with
  // everything on it. The button is a descendant of that root, so the two belong to one hierarchy.
  engine::GameObject* panel = &o;
  ok.addComponent<engine::Button>().addListener([panel] { panel->setActive(false); });
  o.setActive(false);
  return o;
}

}  // namespace

AdsObjects CreateAdsObjects(engine::World& world, const std::string& defaultData) {
  AdsObjects o;
  engine::GameObject& mediation = world.createObject("AdsControl");
  o.maxMediation = &mediation.addComponent<MaxMediation>();
  o.admobAutoFloorManager = &mediation.addComponent<AdmobAutoFloorManager>();
  o.admobVsMaxMediationManager = &mediation.addComponent<AdmobVsMaxMediationManager>();
  o.admobBanner = &mediation.addComponent<AdmobBanner>();
  o.nativeAdmobManager = &mediation.addComponent<NativeAdmobManager>();
  o.blockShowAds = &makeOverlay(world, "BlockShowAds", mediation);
  o.control = &mediation.addComponent<AdsControl>();
  // The members are filled in after addComponent returns, so code that runs while the component is
  // being added cannot rely on them.
  o.control->defaultData = defaultData;
  o.control->maxMediation = o.maxMediation;
  o.control->admobAutoFloorManager = o.admobAutoFloorManager;
  o.control->admobVsMaxMediationManager = o.admobVsMaxMediationManager;
  o.control->admobBanner = o.admobBanner;
  o.control->nativeAdmobManager = o.nativeAdmobManager;
  o.control->objBlockShowAds = o.blockShowAds;

  // A separate root, which AdsManager keeps across scene loads in its awake; its overlay and
  // notice stay with it as children.
  engine::GameObject& placements = world.createObject("AdsManager");
  o.blockAds = &makeOverlay(world, "BlockAds", placements);
  o.noAdPanel = &makeNotice(world, placements);
  o.manager = &placements.addComponent<AdsManager>();
  o.gadsmeManager = &placements.addComponent<GadsmeManager>();
  // Set explicitly, so the manager uses this controller and does not fall back to
  // AdsControl::Instance.
  o.manager->adsControl = o.control;
  o.manager->BlockAds = o.blockAds;
  o.manager->noAdPanel = o.noAdPanel;
  return o;
}
