/*
 * Adds up requests, fills, impressions and revenue per network, format and unit, and tells which
 * ready ad would have paid most at a given moment. ready() lists an ad with its liveness callback,
 * and bestReady() prunes and searches that list. show() opens a record with that best ad already
 * in it, then displayed() or failed() completes it. An impression goes through either displayed()
 * or paid(), since both count it.
 */
#include "sdk/ads/AdMarketLedger.h"

#include <algorithm>

namespace sdk {

void AdMarketLedger::requested(const std::string& network, const std::string& format,
                               const std::string& unit, double floor, bool filled) {
  UnitTally& t = units_[{network, format, unit}];
  // The latest request's floor replaces the earlier one, while the counts run on across floors.
  t.floor = floor;
  ++t.requests;
  if (filled) ++t.fills;
}

void AdMarketLedger::ready(const std::string& network, const std::string& format,
                           const std::string& unit, double revenue, double expiresAt,
                           std::function<bool()> live) {
  ready_.push_back(Ready{network, format, unit, revenue, expiresAt, std::move(live)});
}

std::tuple<std::string, std::string, double> AdMarketLedger::bestReady(const std::string& format,
                                                                       double now) {
  // Entries leave the list only here, by liveness; an expired ad that still answers true stays and
  // is passed over by the time test below.
  std::erase_if(ready_, [](const Ready& r) { return !r.live || !r.live(); });
  std::tuple<std::string, std::string, double> best{"", "", 0.0};
  // An ad is no longer ready at exactly expiresAt, the first of equal payers wins, and one paying
  // 0 is never chosen.
  for (const Ready& r : ready_)
    if (r.format == format && now < r.expiresAt && r.revenue > std::get<2>(best))
      best = {r.network, r.unit, r.revenue};
  return best;
}

AdMarketLedger::Show& AdMarketLedger::show(const std::string& network, const std::string& format,
                                           const std::string& unit, double now, double gameTime) {
  Show s;
  s.realTime = now;
  s.gameTime = gameTime;
  s.network = network;
  s.format = format;
  s.unit = unit;
  // The ad being shown is a candidate only while its live callback still answers true, so show()
  // has to run before the caller marks it as used.
  std::tie(s.bestNetwork, s.bestUnit, s.bestRevenue) = bestReady(format, now);
  if (!keepRecords_) {
    unkept_ = std::move(s);
    return unkept_;
  }
  // Growing the vector can move the records, so a returned reference holds only until the next
  // show().
  shows_.push_back(std::move(s));
  return shows_.back();
}

void AdMarketLedger::displayed(Show& show, double revenue) {
  show.displayed = true;
  show.revenue = revenue;
  UnitTally& t = units_[{show.network, show.format, show.unit}];
  ++t.impressions;
  t.revenue += revenue;
}

void AdMarketLedger::failed(Show& show, std::string reason) {
  show.displayed = false;
  show.failure = std::move(reason);
}

void AdMarketLedger::paid(const std::string& network, const std::string& format,
                          const std::string& unit, double revenue, double gameTime) {
  UnitTally& t = units_[{network, format, unit}];
  ++t.impressions;
  t.revenue += revenue;
  if (keepRecords_) impressions_.push_back(Impression{gameTime, network, format, unit, revenue});
}

}  // namespace sdk
