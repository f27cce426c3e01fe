#pragma once

#include "sdk/ads/AdNetworkProfile.h"

namespace engine {
class Random;
}

namespace sdk {

// What the market answers to one load request of a unit.
struct AdOffer {
  bool filled = false;
  double revenue = 0;  // US dollars the impression pays (0 when not filled)
  double latency = 0;  // real seconds until the answer
};

// Draws the answer to one request of a unit with settings `s`: with a market, whether a buyer
// bids, the bid and whether it clears the floor; otherwise the fixed fill rate and revenue.
// The latency varies by up to the unit's jitter either way.
AdOffer DrawAdOffer(const AdUnitSettings& s, engine::Random& random);

// Probability that a request of the unit fills: baseFill times the share of bids at or above
// the floor (the fixed fill rate without a market).
double ExpectedFill(const AdUnitSettings& s);

// Mean revenue, in US dollars, of a filled impression of the unit.
double ExpectedRevenuePerFill(const AdUnitSettings& s);

}  // namespace sdk
