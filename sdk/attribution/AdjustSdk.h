#pragma once

#include <string>
#include <vector>

#include "engine/util/JsonFwd.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/attribution/AdjustAdRevenue.h"

namespace sdk {

// Stand-in for the Adjust attribution SDK: tracked ad-revenue records are kept and written to
// the session's event log as "adjust_ad_revenue" entries. Main thread only.
class AdjustSdk {
 public:
  // `log` (may be null, must outlive this) receives one "adjust_ad_revenue" line per record.
  explicit AdjustSdk(EventLog* log = nullptr) : log_(log) {}
  void setEventLog(EventLog* log) { log_ = log; }

  void trackAdRevenue(const AdjustAdRevenue& record);

  // Every record tracked so far, oldest first.
  const std::vector<AdjustAdRevenue>& tracked() const { return tracked_; }
  // The JSON form written to the event log.
  static engine::json::Json toJson(const AdjustAdRevenue& record);

 private:
  EventLog* log_;
  std::vector<AdjustAdRevenue> tracked_;
};

}  // namespace sdk
