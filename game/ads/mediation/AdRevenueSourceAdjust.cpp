/*
 * Turns enum values into their texts by using the value as an index into a table. Both tables must
 * therefore keep the order of the enumerators: tradplus_sdk is 8, so it takes the ninth entry.
 */
#include "game/ads/mediation/AdRevenueSourceAdjust.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 11> kSources = {
    "applovin_max_sdk", "admob_sdk",     "ironsource_sdk",
    "admost_sdk",       "other_sdk",     "helium_chartboost_sdk",
    "adx_sdk",          "publisher_sdk", "tradplus_sdk",
    "topon_sdk",        "mopub",
};
constexpr std::array<std::string_view, 7> kFormats = {
    "banner", "rewarded", "interstitial", "native", "mrec", "appopen", "immersive",
};

template <std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, std::int32_t i) {
  // A value cast from a number outside the table, such as -1 or 11 for the sources, gives an empty
  // view instead of an out-of-range read.
  if (i < 0 || i >= static_cast<std::int32_t>(N)) return {};
  return names[static_cast<std::size_t>(i)];
}
}  // namespace

std::string_view AdRevenueSourceAdjustName(AdRevenueSourceAdjust source) {
  return nameOf(kSources, static_cast<std::int32_t>(source));
}

std::string_view AdFormatAdjustName(AdFormatAdjust format) {
  return nameOf(kFormats, static_cast<std::int32_t>(format));
}
