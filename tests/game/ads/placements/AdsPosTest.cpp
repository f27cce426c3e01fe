/*
 * Checks the AdsPos enum against its names in both directions, along with the answers for unknown
 * names and for values outside the enum.
 */
#include "game/ads/placements/AdsPos.h"

#include <gtest/gtest.h>

TEST(AdsPos, NamesMatchTheirValuesBothWays) {
  struct Case {
    AdsPos pos;
    int value;
    std::string_view name;
  };
  // The names are placement-table keys and an analytics value: every one is pinned.
  const Case cases[] = {
      {AdsPos::btnCloseSetting, 0, "btnCloseSetting"},
      {AdsPos::btnRespawn, 1, "btnRespawn"},
      {AdsPos::interactWin, 2, "interactWin"},
      {AdsPos::breakStay, 3, "breakStay"},
      {AdsPos::interactPass, 4, "interactPass"},
      {AdsPos::btnNoUnlock, 5, "btnNoUnlock"},
      {AdsPos::btnGoNow, 6, "btnGoNow"},
      {AdsPos::rwUnlock, 7, "rwUnlock"},
      {AdsPos::rwSpeed, 8, "rwSpeed"},
      {AdsPos::rwTrigger, 9, "rwTrigger"},
      {AdsPos::rwGacha, 10, "rwGacha"},
      {AdsPos::btnCloseInventory, 11, "btnCloseInventory"},
      {AdsPos::btnCloseShop, 12, "btnCloseShop"},
      {AdsPos::btnClaim, 13, "btnClaim"},
      {AdsPos::btnEquipBestPet, 14, "btnEquipBestPet"},
      {AdsPos::btnEquipPet, 15, "btnEquipPet"},
      {AdsPos::btnUnequipPet, 16, "btnUnequipPet"},
      {AdsPos::btnDeletePet, 17, "btnDeletePet"},
  };
  // The number, the name and the reverse lookup are checked separately, so inserting an entry in
  // the middle fails here for each one after it, even if its name still matches.
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.pos), c.value) << c.name;
    EXPECT_EQ(AdsPosName(c.pos), c.name);
    EXPECT_EQ(AdsPosFromName(c.name), c.pos);
  }
}

TEST(AdsPos, NameLookupIsCaseSensitiveAndRejectsUnknowns) {
  EXPECT_FALSE(AdsPosFromName("btncloseshop").has_value());
  EXPECT_FALSE(AdsPosFromName("").has_value());
  // 18 is one past the last value, 17, and -1 lies just before the first; both must give an empty
  // name and not index past a table.
  EXPECT_TRUE(AdsPosName(static_cast<AdsPos>(18)).empty());
  EXPECT_TRUE(AdsPosName(static_cast<AdsPos>(-1)).empty());
}
