#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>

#include "engine/util/JsonFwd.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/attribution/AdjustAdRevenue.h"

namespace sdk {

// Stand-in for the Adjust attribution SDK: tracked ad-revenue records are written to the
// session's event log as "adjust_ad_revenue" entries and kept for tests and summaries: the latest
// kKept in full, and every record counted and summed by source, so a day-long session's record
// stays the same size. Main thread only.
class AdjustSdk {
 public:
  // `log` (may be null, must outlive this) receives one "adjust_ad_revenue" line per record.
  explicit AdjustSdk(EventLog* log = nullptr) : log_(log) {}
  void setEventLog(EventLog* log) { log_ = log; }

  void trackAdRevenue(const AdjustAdRevenue& record);

  static constexpr std::size_t kKept = 512;

  // The latest records (at most kKept), oldest first.
  const std::deque<AdjustAdRevenue>& tracked() const { return tracked_; }
  // Every record tracked so far: how many, and their revenue in all or from one source.
  std::size_t trackedCount() const { return count_; }
  double revenue() const { return revenue_; }
  double revenueFrom(const std::string& source) const;
  // The JSON form written to the event log.
  static engine::json::Json toJson(const AdjustAdRevenue& record);

 private:
  EventLog* log_;
  std::deque<AdjustAdRevenue> tracked_;
  std::size_t count_ = 0;
  double revenue_ = 0;
  std::map<std::string, double> revenueBySource_;
};

}  // namespace sdk
