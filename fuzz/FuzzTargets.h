#pragma once

// Bodies of the fuzz targets, shared by the libFuzzer programs (fuzz_*.cpp) and by the seed
// smoke run of the normal test suite. Each answers false when an invariant breaks; crashes and
// sanitizer reports speak for themselves.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/util/Json.h"
#include "game/ads/mediation/DataAdsMediationConfig.h"
#include "game/ads/mediation/NativeConfigRemote.h"
#include "game/ads/mediation/StructID.h"
#include "sdk/remote/RemoteDocument.h"
#include "sdk/remote/RemoteValue.h"

namespace tide_fuzz {

inline bool sortedAscending(std::vector<StructID> list) {
  StructID::Sort(list);
  for (std::size_t i = 1; i < list.size(); ++i)
    if (list[i - 1].value > list[i].value) return false;
  return true;
}

// The mediation document: reading never throws; a record writes out and reads back the same;
// every unit list sorts.
inline bool mediation(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DataAdsMediationConfig c;
  std::string error;
  RecordRead r = DataAdsMediationConfig::Parse(text, c, &error);
  if (r == RecordRead::Failed) return !error.empty();
  if (r == RecordRead::Null) return true;
  for (const auto* list : {&c.listManualIDFA, &c.listManualIDRW, &c.listManualIDBN,
                           &c.listIDAddValueFA, &c.listIDAddValueRW, &c.listIDAddValueBN})
    if (!sortedAscending(*list)) return false;
  for (const auto* floor :
       {&c.dataAdmobAutoFloorFA, &c.dataAdmobAutoFloorRW, &c.dataAdmobAutoFloorBN})
    if (*floor && !sortedAscending((*floor)->listManualID)) return false;
  if (c.benchmarkFA) (void)c.benchmarkFA->isAvalible();
  auto json = c.ToJson();
  DataAdsMediationConfig again;
  if (DataAdsMediationConfig::Parse(json.dump(), again) != RecordRead::Record) return false;
  return again.ToJson() == json;
}

// The native-overlay document: same round trip.
inline bool native(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto n = NativeConfigRemote::Parse(text);
  if (!n) return true;
  auto json = n->ToJson();
  auto again = NativeConfigRemote::Parse(json.dump());
  return again && again->ToJson() == json;
}

inline bool value(const std::string& text) {
  sdk::RemoteValue v(text);
  double d;
  try {
    d = v.doubleValue();
  } catch (const sdk::RemoteValueError&) {
    // A text that is no number is no integer either.
    try {
      (void)v.intValue();
      return false;
    } catch (const sdk::RemoteValueError&) {
      return true;
    }
  }
  if (!std::isfinite(d)) return false;
  try {
    int i = v.intValue();
    return static_cast<double>(i) == std::trunc(d);
  } catch (const sdk::RemoteValueError&) {
    return std::trunc(d) > 2147483647.0 || std::trunc(d) < -2147483648.0;
  }
}

// The remote document and the conversion of its values; the input itself is also tried as a
// single value's text.
inline bool remote(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!value(text)) return false;
  std::string error;
  auto values = sdk::RemoteDocument::parse(text, &error);
  if (!values) return !error.empty();
  for (const auto& [key, v] : *values)
    if (!value(v)) return false;
  return true;
}

}  // namespace tide_fuzz
