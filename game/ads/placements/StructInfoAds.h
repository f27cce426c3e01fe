#pragma once

// One placement's settings in the placement table.
class StructInfoAds {
 public:
  bool isShow = false;  // the placement may show
  float timeShow = 0;   // seconds of game time since the last interstitial request of any placement

  bool IsShow() const { return isShow; }
  void IsShow(bool value) { isShow = value; }
  float TimeShow() const { return timeShow; }
  void TimeShow(float value) { timeShow = value; }
};
