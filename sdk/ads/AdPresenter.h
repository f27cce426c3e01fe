#pragma once

#include <functional>
#include <string>

#include "sdk/ads/AdNetworkProfile.h"

namespace sdk {

// A full-screen ad put on screen by an advertising network stand-in.
struct AdScreen {
  std::string network;  // "max" or "admob"
  std::string format;   // "interstitial", "rewarded" or "appopen"
  std::string unitId;
  double closeAfter =
      3;               // real seconds before the close button shows; a rewarded ad is earned then
  SimulatedUser user;  // what a headless presenter's simulated person does
};

// Shows the stand-ins' ads to whoever plays: a screen of the UI tree for a person, or a
// simulated person headless. One full-screen ad at a time; main thread only.
class AdPresenter {
 public:
  // completed: the ad played to its end (the close button had shown) before it was closed.
  using Closed = std::function<void(bool completed)>;

  virtual ~AdPresenter() = default;
  // Puts `ad` on screen. `clicked` runs whenever the ad is tapped; `closed` runs once, later
  // (never inside this call), when it is closed. Call only while presenting() is false.
  virtual void present(const AdScreen& ad, std::function<void()> clicked, Closed closed) = 0;
  // A full-screen ad is on screen.
  virtual bool presenting() const = 0;
  // Shows or hides a strip at the bottom of the screen (banner, native overlay); `key` names it.
  virtual void setStrip(const std::string& key, const std::string& label, bool visible) = 0;
};

}  // namespace sdk
