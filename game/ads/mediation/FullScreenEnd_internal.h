#pragma once

#include "game/ads/mediation/AdsControl.h"

namespace mediation_detail {

// What the end of a full-screen ad (closed, or failed to show) does in every mode and network:
// no ad on screen any more, the format's next ad loading (`reload`), interstitials no longer
// blocked; after an interstitial, AdsControl's follow-up action.
template <class Reload>
void endFullScreen(bool interstitial, Reload&& reload) {
  AdsControl* control = AdsControl::Instance;
  if (control) control->isShowingAds = false;
  reload();
  if (control) {
    control->SetActiveBlockShowFAAds(false);
    if (interstitial) control->CallActionFA();
  }
}

}  // namespace mediation_detail
