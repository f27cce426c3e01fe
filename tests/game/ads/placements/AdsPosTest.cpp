#include "game/ads/placements/AdsPos.h"

#include <gtest/gtest.h>

TEST(AdsPos, NamesMatchTheirValuesBothWays) {
  struct Case {
    AdsPos pos;
    int value;
    std::string_view name;
  };
  const Case cases[] = {
      {AdsPos::btnCloseSetting, 0, "btnCloseSetting"},
      {AdsPos::breakStay, 3, "breakStay"},
      {AdsPos::rwUnlock, 7, "rwUnlock"},
      {AdsPos::rwGacha, 10, "rwGacha"},
      {AdsPos::btnCloseShop, 12, "btnCloseShop"},
      {AdsPos::btnClaim, 13, "btnClaim"},
      {AdsPos::btnDeletePet, 17, "btnDeletePet"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.pos), c.value) << c.name;
    EXPECT_EQ(AdsPosName(c.pos), c.name);
    EXPECT_EQ(AdsPosFromName(c.name), c.pos);
  }
}

TEST(AdsPos, NameLookupIsCaseSensitiveAndRejectsUnknowns) {
  EXPECT_FALSE(AdsPosFromName("btncloseshop").has_value());
  EXPECT_FALSE(AdsPosFromName("").has_value());
  EXPECT_TRUE(AdsPosName(static_cast<AdsPos>(18)).empty());
  EXPECT_TRUE(AdsPosName(static_cast<AdsPos>(-1)).empty());
}
