#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/ads/placements/StructInfoAds.h"

// The placement table (remote key "dataAdsConfig"): the first banner's switch and the
// interstitial placements by AdsPos member name. Placement names are compared exactly, case
// included; the member names of the document's objects are matched without regard to case.
class StructAdsConfig {
 public:
  // The first banner's switch; absent when the document says null. Only isShow is used.
  std::optional<StructInfoAds> configBanner = StructInfoAds{};
  // The interstitial placements; absent when the document says null.
  std::optional<std::map<std::string, StructInfoAds>> structAds =
      std::map<std::string, StructInfoAds>{};

  std::optional<StructInfoAds>& ConfigBanner() { return configBanner; }
  std::optional<std::map<std::string, StructInfoAds>>& StructAds() { return structAds; }

  enum class Read { Table, Null, Failed };
  // Reads the document {"ConfigBanner": {"IsShow", "TimeShow"}, "StructAds": {name: {...}}}.
  // Table: `out` holds it. Null: the document is the literal null. Failed: malformed JSON, no
  // value at all, not an object, or a member of the wrong kind. `out` is untouched unless Table.
  // A placement whose value is null is left out (it reads as off).
  static Read Parse(std::string_view text, StructAdsConfig& out);
};
