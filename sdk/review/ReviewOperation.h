#pragma once

#include <optional>

namespace sdk {

// Errors the in-app review service answers with.
enum class ReviewErrorCode {
  NoError = 0,
  PlayStoreNotFound,    // no store app on the device (no review service registered)
  ErrorRequestingFlow,  // the review flow could not be prepared
  ErrorLaunchingFlow,   // the prepared flow could not be shown
  InvalidRequest,       // launch with information that was already used or never issued
};

// Prepared review information; valid for one launch.
struct ReviewInfo {
  long long id = 0;
};

// An asynchronous answer of the review service. `isDone` turns true on the main thread when the
// answer arrives; then `error` tells the outcome and `result` holds the value on success.
template <class T>
struct ReviewOperation {
  bool isDone = false;
  ReviewErrorCode error = ReviewErrorCode::NoError;
  std::optional<T> result;
};

// The answer of a launch carries no value.
struct ReviewLaunched {};

}  // namespace sdk
