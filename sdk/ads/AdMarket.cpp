#include "sdk/ads/AdMarket.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.h"

namespace sdk {

namespace {

// Location of the bid's logarithm, so that the bids' mean is bidMean.
double logLocation(const AdUnitSettings& s) {
  return std::log(s.bidMean) - s.bidSpread * s.bidSpread / 2;
}

double standardNormal(engine::Random& random) {
  // Box-Muller; 1 - u keeps the logarithm away from zero.
  const double u = 1.0 - random.value01();
  const double v = random.value01();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

double normalTail(double z) {
  return 0.5 * std::erfc(z / std::numbers::sqrt2);
}

}  // namespace

AdOffer DrawAdOffer(const AdUnitSettings& s, engine::Random& random) {
  AdOffer offer;
  offer.latency = s.loadLatency;
  if (s.latencyJitter > 0)
    offer.latency =
        std::max(0.0, s.loadLatency * (1 + s.latencyJitter * (2 * random.value01() - 1)));
  if (!s.market()) {
    offer.filled = random.value01() < s.fillRate;
    offer.revenue = offer.filled ? s.revenue : 0;
    return offer;
  }
  if (random.value01() >= s.baseFill) return offer;
  const double bid = std::exp(logLocation(s) + s.bidSpread * standardNormal(random));
  if (bid < s.floor) return offer;
  offer.filled = true;
  offer.revenue = bid / 1000.0;
  return offer;
}

double ExpectedFill(const AdUnitSettings& s) {
  if (!s.market()) return s.fillRate;
  if (s.floor <= 0) return s.baseFill;
  if (s.bidSpread <= 0) return s.bidMean >= s.floor ? s.baseFill : 0;
  return s.baseFill * normalTail((std::log(s.floor) - logLocation(s)) / s.bidSpread);
}

double ExpectedRevenuePerFill(const AdUnitSettings& s) {
  if (!s.market()) return s.revenue;
  if (s.floor <= 0 || s.bidSpread <= 0) return s.bidMean / 1000.0;
  // Mean of a log-normal above a cut: E[X | X >= f] = mean * P(Z >= z - sigma) / P(Z >= z).
  const double z = (std::log(s.floor) - logLocation(s)) / s.bidSpread;
  const double tail = normalTail(z);
  if (tail <= 0) return s.floor / 1000.0;
  return s.bidMean * normalTail(z - s.bidSpread) / tail / 1000.0;
}

}  // namespace sdk
