#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/services/StorePageSettings.h"
#include "sdk/review/ReviewManager.h"
#include "sdk/review/ReviewOperation.h"

// Runs the store's in-app review; when it cannot be prepared or shown, opens the game's page in
// the store app instead. One per game, surviving scene loads, reached through `Instance`.
class RateControl : public engine::Component {
 public:
  static RateControl* Instance;

  // The application identifier of the store link "market://details?id=" + applicationId.
  std::string applicationId = StorePageSettings::kDefaultApplicationId;

  std::unique_ptr<sdk::ReviewManager> _reviewManager;  // created on first use
  std::optional<sdk::ReviewInfo> _playReviewInfo;      // prepared information, used once
  engine::RoutineHandle _coroutine;                    // the preparation started on the first frame

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Prepares review information; with `force`, a failed preparation opens the store link.
  engine::Routine InitReview(bool force);
  // Shows the review (preparing it first, forced, when nothing is prepared), opens the store
  // link when that fails, then runs `action` (may be empty) in every case.
  engine::Routine LaunchReview(std::function<void()> action);
  // Starts LaunchReview(action) on this component.
  void RateAndReview(std::function<void()> action);
  // Opens the store link.
  void DirectlyOpen();
  // "market://details?id=" followed by the application identifier.
  std::string StoreLink() const;
};
