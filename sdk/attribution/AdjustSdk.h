#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/util/Json.h"
#include "sdk/attribution/AdjustAdRevenue.h"

namespace sdk {

// Stand-in for the Adjust attribution SDK: tracked ad-revenue records are kept and written to
// the session's event log as "adjust_ad_revenue" entries. Main thread only.
class AdjustSdk {
 public:
  // Receives every entry the stand-in writes: a kind and its JSON body.
  using Sink = std::function<void(const std::string& kind, const engine::json::Json& body)>;

  explicit AdjustSdk(Sink sink = {}) : sink_(std::move(sink)) {}
  void setSink(Sink sink) { sink_ = std::move(sink); }

  void trackAdRevenue(const AdjustAdRevenue& record);

  // Every record tracked so far, oldest first.
  const std::vector<AdjustAdRevenue>& tracked() const { return tracked_; }
  // The JSON form written to the event log.
  static engine::json::Json toJson(const AdjustAdRevenue& record);

 private:
  Sink sink_;
  std::vector<AdjustAdRevenue> tracked_;
};

}  // namespace sdk
