/*
 * Parses placement tables from JSON and pins three things: which names ignore case, which inputs
 * fail, and how a null member differs from an absent one. Parse reports Table, Null or Failed, and
 * writes to the caller's table only for Table.
 */
#include "game/ads/placements/StructAdsConfig.h"

#include <gtest/gtest.h>

TEST(StructAdsConfig, MemberNamesAnyCasePlacementNamesExactly) {
  StructAdsConfig table;
  ASSERT_EQ(StructAdsConfig::Parse(R"({"configBanner": {"isShow": true, "timeShow": 5},
      "structads": {"btnCloseShop": {"ISSHOW": true, "TimeShow": 30}, "BtnClaim": {"IsShow": true},
                    "btnRespawn": null, "btnEquipPet": {}}, "other": 1})",
                                   table),
            StructAdsConfig::Read::Table);
  ASSERT_TRUE(table.configBanner);
  EXPECT_TRUE(table.configBanner->IsShow());
  EXPECT_FLOAT_EQ(table.configBanner->TimeShow(), 5);
  ASSERT_TRUE(table.structAds);
  const auto& ads = *table.structAds;
  ASSERT_EQ(ads.count("btnCloseShop"), 1u);
  EXPECT_TRUE(ads.at("btnCloseShop").isShow);
  EXPECT_FLOAT_EQ(ads.at("btnCloseShop").timeShow, 30);
  EXPECT_EQ(ads.count("btnClaim"), 0u) << "kept under its own spelling only";
  EXPECT_EQ(ads.count("BtnClaim"), 1u);
  EXPECT_EQ(ads.count("btnRespawn"), 0u) << "a null placement reads as off";
  EXPECT_FALSE(ads.at("btnEquipPet").isShow);
}

TEST(StructAdsConfig, NullFailuresAndAbsentMembers) {
  struct Case {
    const char* text;
    StructAdsConfig::Read expected;
  };
  // One value of the wrong type fails the whole document, not just its placement: "yes" and "10"
  // are rejected as strings. A number is accepted for IsShow, so the last case still reads as a
  // table.
  const Case cases[] = {
      {"null", StructAdsConfig::Read::Null},
      {"", StructAdsConfig::Read::Failed},
      {"{", StructAdsConfig::Read::Failed},
      {"[]", StructAdsConfig::Read::Failed},
      {R"({"StructAds": {"btnClaim": {"IsShow": "yes"}}})", StructAdsConfig::Read::Failed},
      {R"({"StructAds": {"btnClaim": {"TimeShow": "10"}}})", StructAdsConfig::Read::Failed},
      {R"({"StructAds": [1]})", StructAdsConfig::Read::Failed},
      {R"({"StructAds": {"btnClaim": {"IsShow": 1, "TimeShow": 2.5}}})",
       StructAdsConfig::Read::Table},
  };
  for (const auto& c : cases) {
    StructAdsConfig table;
    table.configBanner->isShow = true;  // untouched unless a table is read
    EXPECT_EQ(StructAdsConfig::Parse(c.text, table), c.expected) << c.text;
    if (c.expected != StructAdsConfig::Read::Table) {
      EXPECT_TRUE(table.configBanner->isShow) << c.text;
    }
  }
  StructAdsConfig table;
  // An explicit null leaves the member empty, so callers must test both optionals before using
  // them.
  ASSERT_EQ(StructAdsConfig::Parse(R"({"ConfigBanner": null, "StructAds": null})", table),
            StructAdsConfig::Read::Table);
  EXPECT_FALSE(table.configBanner);
  EXPECT_FALSE(table.structAds);
  // The same table is reused while both members are still empty from the null document. Finding
  // them filled shows that each successful parse starts from the defaults and does not merge into
  // old contents.
  ASSERT_EQ(StructAdsConfig::Parse("{}", table), StructAdsConfig::Read::Table);
  ASSERT_TRUE(table.configBanner);
  EXPECT_FALSE(table.configBanner->isShow);
  ASSERT_TRUE(table.structAds);
  EXPECT_TRUE(table.structAds->empty());
}
