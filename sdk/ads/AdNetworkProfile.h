#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/util/JsonFwd.h"

namespace sdk {

// What the simulated person does with a full-screen ad.
struct SimulatedUser {
  enum class Action { Watch, CloseEarly };
  Action action = Action::Watch;
  // Seconds the ad stays on screen. Watching waits at least for the close button.
  double seconds = 0.5;
  // Probability of a click while the ad is on screen. [Limit: 0..1]
  double clickRate = 0;
};

// How one ad unit behaves.
struct AdUnitSettings {
  double fillRate = 1;            // probability that a load fills. [Limit: 0..1]
  double loadLatency = 1;         // real seconds from a load request to its answer. [Limit: >= 0]
  double revenue = 0.001;         // US dollars per impression
  double displayFailureRate = 0;  // probability that a show fails. [Limit: 0..1]
  double closeAfter = 3;          // real seconds before the close button (and the reward)
  double refreshSeconds = 30;     // banners: real seconds between impressions while shown
  std::string networkName;        // network that served the ad (mediated networks on MAX)
  std::string noFillAnswer = "error";  // native loads: "error" or "empty" (no ad and no error)
  SimulatedUser user;

  // The market. With a bid mean, a request draws whether any buyer bids (baseFill) and the bid
  // (log-normal with that mean and spread); it fills only when the bid clears the unit's floor
  // and then pays the bid. Without one, fillRate and revenue hold as fixed figures.
  double bidMean = 0;        // US dollars per thousand impressions; 0 = fixed fill and revenue
  double bidSpread = 0.6;    // standard deviation of the bid's natural logarithm. [Limit: >= 0]
  double baseFill = 1;       // probability that a request gets any bid. [Limit: 0..1]
  double floor = 0;          // the unit's price floor, US dollars per thousand impressions
  double latencyJitter = 0;  // load latency varies by up to this fraction either way. [0..1]
  double lifetime = 3600;    // real seconds a loaded ad can be shown (app-open: 14400)

  bool market() const { return bidMean > 0; }
};

// How a network's start-up behaves.
struct AdInitSettings {
  enum class Outcome { Success, Failure, Silent };
  Outcome outcome = Outcome::Success;
  double latency = 0.5;                    // real seconds until the answer. [Limit: >= 0]
  std::string consentGeography = "Other";  // "Unknown", "GDPR" or "Other"
  double consentLatency = 0.5;             // real seconds the consent flow takes
};

// The simulation profile of one advertising network. Its JSON form:
//   { "init": { "outcome": "success"|"failure"|"silent", "latency": s, "consentGeography": g },
//     "defaults": { unit settings },
//     "formats": { "interstitial"|"rewarded"|"appopen"|"banner"|"native": { unit settings } },
//     "floors": [ { "floor": dollarsPerThousand, unit settings }, ... ],
//     "units": { "<unit id>": { "floor": dollarsPerThousand, unit settings } } }
// Unit settings: fillRate, loadLatency, revenue, displayFailureRate, closeAfter, refreshSeconds,
// networkName, noFillAnswer, user { action: "watch"|"closeEarly", seconds, clickRate }, and the
// market: bidMean, bidSpread, baseFill, floor, latencyJitter, lifetime.
// A unit's settings are the defaults, overlaid by its format's entry, by the floor band its
// floor falls in (the highest "floor" not above it), then by its own entry. Keys are matched
// without regard to case; unknown keys are ignored. Floor bands fix fill and revenue per floor
// and so cannot be combined with bids: such a document is refused, naming the keys to use.
class AdNetworkProfile {
 public:
  AdNetworkProfile();
  // Copies hold their own layers. No move operations: a moved-from profile stays a valid copy.
  AdNetworkProfile(const AdNetworkProfile& other);
  AdNetworkProfile& operator=(const AdNetworkProfile& other);
  ~AdNetworkProfile();

  // Answers nullopt (with the reason in `error`) on malformed JSON or a non-object document.
  static std::optional<AdNetworkProfile> fromJson(const engine::json::Json& doc,
                                                  std::string* error = nullptr);
  static std::optional<AdNetworkProfile> fromText(const std::string& text,
                                                  std::string* error = nullptr);
  static std::optional<AdNetworkProfile> fromFile(const std::string& path,
                                                  std::string* error = nullptr);

  const AdInitSettings& init() const { return init_; }
  AdInitSettings& init() { return init_; }
  // Settings of `unitId` shown in `format` ("interstitial", "rewarded", "appopen", "banner",
  // "native").
  AdUnitSettings unit(const std::string& format, const std::string& unitId) const;

  // Editing, for tests and tools: these overlay the JSON layers of the same name.
  void setDefaults(const engine::json::Json& settings);
  void setFormat(const std::string& format, const engine::json::Json& settings);
  void setUnit(const std::string& unitId, const engine::json::Json& settings);

 private:
  // The JSON layers, defined in the source so that this header, which many units read, does not
  // need nlohmann/json's definitions.
  struct Layers;
  AdInitSettings init_;
  std::unique_ptr<Layers> layers_;
};

}  // namespace sdk
