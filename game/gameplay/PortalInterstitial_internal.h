#pragma once

#include <functional>

// The advertisement the portals hand to the catalogue's moves: an interstitial at placement
// interactPass once the player has arrived on the target map. Made on first use, then reused.
const std::function<void()>& PortalInterstitial();
