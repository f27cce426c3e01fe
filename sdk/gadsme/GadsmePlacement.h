#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "sdk/gadsme/GadsmeTypes.h"

namespace engine {
class ShapeRenderer;
}

namespace sdk {

// An in-scene advertising surface as the SDK knows it: a quad of `size` centred on its
// object, facing the object's local +z. The SDK finds placements on active objects, fills
// them with ad content and paints the content's poster on `surface`. Set up by the scene;
// its state is the SDK's.
class GadsmePlacement : public engine::Component {
 public:
  enum class State { New, LoadingPlacement, PlacementFailed, LoadingContent, Showing };

  std::string placementId;
  glm::vec2 size{1.0f};                      // world units before the object's scale
  engine::ShapeRenderer* surface = nullptr;  // may be null: nothing is painted

  State state() const { return state_; }
  const std::optional<GadsmeAdContentInfo>& content() const { return content_; }
  // Share of the surface on screen at the last look, 0..1.
  float screenFraction() const { return fraction_; }
  // Seconds the current content has been held viewable without a break.
  double viewSeconds() const { return viewSeconds_; }
  GadsmePlacementInfo info() const;

 private:
  friend class GadsmeSdk;
  State state_ = State::New;
  double at_ = 0;  // SDK time of the next step of a load
  std::optional<GadsmeAdContentInfo> content_;
  bool visible_ = false, viewable_ = false;
  double viewSeconds_ = 0;
  double refreshAt_ = 0;
  float fraction_ = 0;
  long long lastLook_ = -1;  // SDK frame of the last look
};

}  // namespace sdk
