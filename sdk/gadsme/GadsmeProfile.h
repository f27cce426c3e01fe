#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

// A made-up advertiser whose poster the stand-in puts on a surface: no real brand.
struct GadsmeCreative {
  std::string advertiser;
  std::string headline;
  std::string tagline;
  float background[3] = {0.1f, 0.3f, 0.8f};  // RGB 0..1
  float accent[3] = {1.0f, 0.8f, 0.2f};
};

// How the in-scene advertising stand-in behaves. Times are seconds of real time.
struct GadsmeProfile {
  std::uint64_t seed = 7;          // its own random source, apart from the game's
  double placementLatency = 0.5;   // init (or a retry) to placement loaded; [>= 0]
  double placementFailRate = 0.0;  // a placement that fails to load; [0, 1]
  double contentLatency = 1.0;     // placement loaded to ad content loaded; [>= 0]
  double fillRate = 0.9;           // content found for a request; [0, 1]
  double retrySeconds = 20;        // after a failure; [> 0]
  double refreshSeconds = 30;      // a paid content is replaced after this; [> 0]
  double viewableFraction = 0.5;   // share of the surface on screen; (0, 1]
  double viewableSeconds = 1.0;    // held on screen without a break; [> 0]
  double netRevenueUsd = 0.002;    // mean net revenue of a paid impression; [>= 0]
  double revenueSpread = 0.3;      // uniform +-share around the mean; [0, 1]
  double grossShare = 0.7;         // net = gross * share; (0, 1]
  double clickRate = 0.005;        // per viewable content; [0, 1]
  // Currency of each impression, drawn by weight; revenue in another currency is the USD
  // amount times its rate.
  struct Currency {
    std::string code;
    double weight = 1;
    double perUsd = 1;
  };
  std::vector<Currency> currencies = {{"USD", 0.85, 1.0}, {"EUR", 0.15, 0.92}};
  double audioAdInterval = 120;      // between audio ad loads; <= 0: no audio ads
  double audioFillRate = 0.6;        // [0, 1]
  double audioDuration = 15;         // [> 0]
  double audioIncompleteRate = 0.2;  // stopped before the end; [0, 1]
  std::vector<GadsmeCreative> creatives;

  // Reads the members above by name; values out of range are held to it, missing or mistyped
  // ones keep the defaults. A profile without creatives gets one plain poster.
  static GadsmeProfile FromJson(std::string_view text);
  // The file at `path`; false with "<path>: <fault>" in `error` when it cannot be read or is
  // not a JSON object.
  static bool Load(const std::string& path, GadsmeProfile& out, std::string& error);
};

}  // namespace sdk
