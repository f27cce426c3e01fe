/*
 * Simulates the review service: each call returns an operation at once and a delayed call in the
 * world fills it in, setting isDone last. A request issues an id, and a launch is checked against
 * the ids issued and used so far. Launches should therefore follow a request whose answer has
 * arrived.
 */
#include "sdk/review/ReviewService.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

namespace sdk {

// Lenient: text that is not a JSON object gives the defaults, and negative latencies become 0.
// Load checks the text itself first, so that a broken file is reported instead.
ReviewProfile ReviewProfile::FromJson(std::string_view text) {
  ReviewProfile p;
  auto doc = engine::json::parse(text);
  if (!doc || !doc->is_object()) return p;
  p.requestFails = engine::json::getBool(*doc, "requestFails", p.requestFails);
  p.launchFails = engine::json::getBool(*doc, "launchFails", p.launchFails);
  p.neverAnswers = engine::json::getBool(*doc, "neverAnswers", p.neverAnswers);
  p.requestLatency =
      std::max(0.0, engine::json::getDouble(*doc, "requestLatency", p.requestLatency));
  p.launchLatency = std::max(0.0, engine::json::getDouble(*doc, "launchLatency", p.launchLatency));
  return p;
}

bool ReviewProfile::Load(const std::string& path, ReviewProfile& out, std::string& error) {
  std::string text, why;
  if (!engine::readTextFile(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  auto doc = engine::json::parse(text, &why);
  if (!doc || !doc->is_object()) {
    error = path + ": " + (doc ? std::string("not a JSON object") : why);
    return false;
  }
  out = FromJson(text);
  return true;
}

ReviewService::ReviewService(engine::World& world, ReviewProfile profile)
    : world_(world), profile_(profile) {}

std::shared_ptr<ReviewOperation<ReviewInfo>> ReviewService::requestReviewFlow() {
  ++requests_;
  auto op = std::make_shared<ReviewOperation<ReviewInfo>>();
  if (profile_.neverAnswers) return op;
  bool fails = profile_.requestFails;
  // A failing request uses up an id too, but does not raise lastIssued_.
  long long id = nextId_++;
  if (!fails) lastIssued_ = id;
  world_.after(profile_.requestLatency, [op, fails, id] {
    op->error = fails ? ReviewErrorCode::ErrorRequestingFlow : ReviewErrorCode::NoError;
    if (!fails) op->result = ReviewInfo{id};
    op->isDone = true;
  });
  return op;
}

std::shared_ptr<ReviewOperation<ReviewLaunched>> ReviewService::launchReviewFlow(
    const ReviewInfo& info) {
  ++launches_;
  auto op = std::make_shared<ReviewOperation<ReviewLaunched>>();
  if (profile_.neverAnswers) return op;
  ReviewErrorCode error = ReviewErrorCode::NoError;
  // Decided at the call, not at the answer, so a second launch with the same info is invalid even
  // while the first is pending. With ids 4 and 5 issued, launching 5 also uses up 4. A launch
  // failed by the profile consumes nothing.
  if (info.id <= *consumedUpTo_ || info.id > lastIssued_) {
    error = ReviewErrorCode::InvalidRequest;
  } else if (profile_.launchFails) {
    error = ReviewErrorCode::ErrorLaunchingFlow;
  } else {
    *consumedUpTo_ = info.id;
  }
  // The delayed call captures this copy rather than `this`, and counts a launch as shown only when
  // it succeeds.
  auto shown = shown_;
  world_.after(profile_.launchLatency, [op, error, shown] {
    op->error = error;
    if (error == ReviewErrorCode::NoError) {
      op->result = ReviewLaunched{};
      ++*shown;
    }
    op->isDone = true;
  });
  return op;
}

}  // namespace sdk
