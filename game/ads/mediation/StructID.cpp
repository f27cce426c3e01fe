#include "game/ads/mediation/StructID.h"

#include <algorithm>
#include <cmath>

#include "game/ads/mediation/RecordReader_internal.h"

int StructID::CompareTo(const StructID& other) const {
  if (value > other.value) return 1;
  if (value < other.value) return -1;
  return 0;
}

bool StructID::isAvalible() const {
  return !id.empty() && value != -1.0f;
}

void StructID::Sort(std::vector<StructID>& list) {
  // CompareTo alone is no strict weak ordering once a value is not a number (it equals
  // everything), which a sort may not be given; such entries are ranked below all others.
  std::stable_sort(list.begin(), list.end(), [](const StructID& a, const StructID& b) {
    bool an = std::isnan(a.value), bn = std::isnan(b.value);
    if (an || bn) return an && !bn;
    return a.CompareTo(b) < 0;
  });
}

StructID StructID::Read(engine::json::ObjectReader& object) {
  StructID s;
  s.id = mediation_detail::readText(object, "id");
  s.value = mediation_detail::readFloat(object, "value");
  return s;
}

nlohmann::json StructID::ToJson() const {
  return {{"id", id}, {"value", std::isfinite(value) ? nlohmann::json(value) : nlohmann::json()}};
}
