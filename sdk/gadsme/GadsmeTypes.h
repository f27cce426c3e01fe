#pragma once

#include <string>

namespace sdk {

// What the in-scene advertising SDK tells about a placement (a surface in the scene).
struct GadsmePlacementInfo {
  std::string placementId;
  std::string name;  // the scene object's name
};

// One piece of ad content shown on a placement.
struct GadsmeAdContentInfo {
  std::string placementId;
  std::string contentId;
  std::string advertiser;
  std::string headline;
};

struct GadsmeAudioAdInfo {
  std::string audioAdId;
  std::string advertiser;
  double duration = 0;  // seconds
};

enum class GadsmeAudioAdCancelReason { NoFill, Timeout };

// A paid impression. The net revenue is in `currency` (ISO code); no conversion is made.
struct GadsmeImpressionData {
  std::string placementId;
  std::string contentId;
  std::string currency;
  double netRevenue = 0;
  double grossRevenue = 0;
  std::string adFormat = "display";
};

}  // namespace sdk
