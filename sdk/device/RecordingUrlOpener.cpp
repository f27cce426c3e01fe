/*
 * Stores each URL first, then logs it if there is a log.
 */
#include "sdk/device/RecordingUrlOpener.h"

#include "engine/core/Log.h"

namespace sdk {

void RecordingUrlOpener::openUrl(const std::string& url) {
  opened_.push_back(url);
  if (log_) log_->info("Open URL: " + url);
}

}  // namespace sdk
