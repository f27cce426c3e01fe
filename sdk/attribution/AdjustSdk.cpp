/*
 * Takes in ad-revenue records, keeps a bounded window of recent ones beside running totals, and
 * passes each to the event log if one is set.
 */
#include "sdk/attribution/AdjustSdk.h"

#include "engine/util/Json.h"

namespace sdk {

engine::json::Json AdjustSdk::toJson(const AdjustAdRevenue& r) {
  return engine::json::Json{{"source", r.source()},     {"revenue", r.revenue()},
                            {"currency", r.currency()}, {"network", r.network()},
                            {"unit", r.unit()},         {"placement", r.placement()}};
}

void AdjustSdk::trackAdRevenue(const AdjustAdRevenue& record) {
  // Dropping the oldest first keeps the deque within kKept; the totals below still include dropped
  // records.
  if (tracked_.size() == kKept) tracked_.pop_front();
  tracked_.push_back(record);
  ++count_;
  revenue_ += record.revenue();
  revenueBySource_[record.source()] += record.revenue();
  if (log_) log_->append("adjust_ad_revenue", toJson(record));
}

double AdjustSdk::revenueFrom(const std::string& source) const {
  // A lookup with find adds no entry for an unknown source.
  auto it = revenueBySource_.find(source);
  return it == revenueBySource_.end() ? 0.0 : it->second;
}

}  // namespace sdk
