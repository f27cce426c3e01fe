#pragma once

#include <cstdint>
#include <string_view>

// Revenue sources; the member names are the texts sent as the analytics platform and as the
// attribution revenue source. The game reports with applovin_max_sdk, admob_sdk and
// tradplus_sdk only.
enum class AdRevenueSourceAdjust : std::int32_t {
  applovin_max_sdk = 0,
  admob_sdk = 1,
  ironsource_sdk = 2,
  admost_sdk = 3,
  other_sdk = 4,  // a further network source the game never uses
  helium_chartboost_sdk = 5,
  adx_sdk = 6,
  publisher_sdk = 7,
  tradplus_sdk = 8,
  topon_sdk = 9,
  mopub = 10,
};

// Ad formats whose member names serve as format texts for AdMob and in-scene impressions.
enum class AdFormatAdjust : std::int32_t {
  banner = 0,
  rewarded = 1,
  interstitial = 2,
  native = 3,
  mrec = 4,
  appopen = 5,
  immersive = 6,
};

// The member name ("admob_sdk"); empty outside the enumeration.
std::string_view AdRevenueSourceAdjustName(AdRevenueSourceAdjust source);
std::string_view AdFormatAdjustName(AdFormatAdjust format);
