/*
 * A plain value record: the source is given at construction, the rest is filled in through setters
 * and read back through const getters.
 */
#pragma once

#include <string>

namespace sdk {

// One ad-revenue record for the attribution service.
class AdjustAdRevenue {
 public:
  explicit AdjustAdRevenue(std::string source) : source_(std::move(source)) {}

  // amount in `currency` (ISO code, e.g. "USD")
  void setRevenue(double amount, std::string currency) {
    // Amount and currency change together, so an amount is not left beside the currency of an
    // earlier one.
    revenue_ = amount;
    currency_ = std::move(currency);
  }
  void setAdRevenueNetwork(std::string network) { network_ = std::move(network); }
  void setAdRevenueUnit(std::string unit) { unit_ = std::move(unit); }
  void setAdRevenuePlacement(std::string placement) { placement_ = std::move(placement); }

  // The string getters return references into the record, so a caller must copy what has to
  // outlive it.
  const std::string& source() const { return source_; }
  double revenue() const { return revenue_; }
  const std::string& currency() const { return currency_; }
  const std::string& network() const { return network_; }
  const std::string& unit() const { return unit_; }
  const std::string& placement() const { return placement_; }

 private:
  std::string source_;
  double revenue_ = 0;
  std::string currency_;
  std::string network_;
  std::string unit_;
  std::string placement_;
};

}  // namespace sdk
