#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/physics/Signal.h"
#include "engine/render/Material.h"
#include "sdk/gadsme/GadsmeProfile.h"
#include "sdk/gadsme/GadsmeTypes.h"

namespace engine {
class Camera;
class Transform;
class World;
}  // namespace engine

namespace sdk {

class GadsmePlacement;

// Stand-in for the in-scene advertising SDK, registered as a world system (it looks at the
// scene once a frame) and as a service. Once initialised it finds the placements on active
// objects, loads them and their ad content (latency, fill and failures from the profile),
// paints each content's poster on its surface, and raises the placement and content events
// from what the main camera sees: visible when any of the surface is on screen, viewable when
// at least the profile's share of it (half) has stayed on screen for its seconds (one) without
// a break, then one paid impression for that content. A paid content is replaced after the
// profile's refresh time. Surfaces behind the camera, turned away from it, on inactive objects,
// or while a full-screen ad covers the game (time suspended) are not on screen. Audio ads run
// on their own timer. All times are real seconds; events come on the main thread.
class GadsmeSdk : public engine::System {
 public:
  GadsmeSdk(engine::World& world, GadsmeProfile profile);

  engine::Signal<const GadsmePlacementInfo&> PlacementLoaded, PlacementVisible, PlacementViewable,
      PlacementClicked, PlacementFailed;
  engine::Signal<const GadsmeAdContentInfo&> AdContentLoaded, AdContentVisible, AdContentViewable,
      AdContentClicked, AdContentFailed;
  engine::Signal<const GadsmeAudioAdInfo&> AudioAdLoad, AudioAdReady, AudioAdPlaying,
      AudioAdIncompletePlaythrough;
  engine::Signal<const GadsmeAudioAdInfo&, GadsmeAudioAdCancelReason> AudioAdCancelled;
  engine::Signal<const GadsmeAudioAdInfo&, bool> AudioAdFinished;
  engine::Signal<const GadsmeImpressionData&> Impression;

  // Starts the SDK with its own settings (the profile). Later calls do nothing.
  void Init();
  bool initialized() const { return initialized_; }
  // The camera whose view decides what is on screen; null: nothing is.
  void SetMainCamera(engine::Camera* camera) { camera_ = camera; }
  engine::Camera* mainCamera() const { return camera_; }

  const GadsmeProfile& profile() const { return profile_; }
  int impressionCount() const { return impressions_; }
  int audioAdsFinished() const { return audioFinished_; }

  // Share (0..1) of a quad of `size`, centred on `surface` and facing its local +z, that lies
  // on the screen of `camera` at width/height `aspect`: sampled on an 8 x 8 grid. 0 when the
  // camera is behind the quad's face.
  static float ScreenFraction(const engine::Camera& camera, float aspect,
                              const engine::Transform& surface, glm::vec2 size);

  void frameStep(engine::World& world) override;
  void objectDestroyed(engine::GameObject& object) override;
  void componentDestroyed(engine::Component& component) override;

 private:
  void step(GadsmePlacement& p, bool covered, float aspect, double dt);
  void loadContent(GadsmePlacement& p);
  void becomeViewable(GadsmePlacement& p);
  void stepAudio();
  std::string currencyDraw(double& perUsd);

  engine::World& world_;
  GadsmeProfile profile_;
  engine::Random random_;
  engine::Camera* camera_ = nullptr;
  bool initialized_ = false;
  double now_ = 0;
  long long frame_ = 0;
  // The world's placements (active or not), found again only when the object tree changed.
  std::vector<GadsmePlacement*> placements_;
  std::uint64_t placementsVersion_ = ~std::uint64_t{0};
  int impressions_ = 0, contents_ = 0, audioFinished_ = 0;
  std::vector<std::shared_ptr<const engine::TextureArt>> art_;  // posters, one per creative

  enum class Audio { Waiting, Loading, Playing };
  Audio audio_ = Audio::Waiting;
  double audioAt_ = 0;
  GadsmeAudioAdInfo audioAd_;
  int audioCount_ = 0;
};

}  // namespace sdk
