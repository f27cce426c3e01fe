#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine::json {
class ObjectReader;
}

// An AdMob ad unit with its price floor, in US dollars per thousand impressions; a value of
// -1 marks a unit without a value.
class StructID {
 public:
  std::string id;
  float value = 0;

  // 1 when this value is greater than the other's, -1 when smaller, 0 when equal or either is
  // not a number.
  int CompareTo(const StructID& other) const;
  // The unit can be used: a non-empty id and a value other than -1.
  bool isAvalible() const;

  // Sorts ascending by value, in place. Entries that compare equal keep their order; entries
  // whose value is not a number go first, so the ordering stays consistent for the sort.
  static void Sort(std::vector<StructID>& list);

  // Reads {"id": ..., "value": ...} (keys in any case); a value of the wrong kind fails the
  // reader with the member's path.
  static StructID Read(engine::json::ObjectReader& object);
  nlohmann::json ToJson() const;
};
