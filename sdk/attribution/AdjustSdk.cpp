#include "sdk/attribution/AdjustSdk.h"

#include "engine/util/Json.h"

namespace sdk {

engine::json::Json AdjustSdk::toJson(const AdjustAdRevenue& r) {
  return engine::json::Json{{"source", r.source()},     {"revenue", r.revenue()},
                            {"currency", r.currency()}, {"network", r.network()},
                            {"unit", r.unit()},         {"placement", r.placement()}};
}

void AdjustSdk::trackAdRevenue(const AdjustAdRevenue& record) {
  tracked_.push_back(record);
  if (log_) log_->append("adjust_ad_revenue", toJson(record));
}

}  // namespace sdk
