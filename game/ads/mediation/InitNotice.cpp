/*
 * Logs at most one warning per object, because a reported failure and a missing answer share the
 * flag said_.
 */
#include "game/ads/mediation/InitNotice.h"

#include "engine/core/Log.h"

void InitNotice::failed(engine::Log& log) {
  if (said_) return;
  said_ = true;
  log.warning(network_ + ": initialisation failed; its ads stay off until it is retried");
}

void InitNotice::checkSilent(engine::Log& log, bool pending) {
  // A timely answer leaves said_ unset, so a later failure can still be logged.
  if (said_ || !pending) return;
  said_ = true;
  log.warning(network_ + ": no answer to initialisation within " +
              std::to_string(static_cast<int>(kSilentSeconds)) +
              " s; its ads stay off until it answers");
}
