/*
 * Checks how LevelData::ParseList turns JSON text into level entries: one broken element rejects
 * the whole list and leaves a log line, while an unusable member just stays zero in its own entry.
 */
#include "game/gameplay/LevelData.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

TEST(LevelData, ReadsEveryMemberByItsExactName) {
  auto list = LevelData::ParseList(
      R"([{"maxPoint":150.5,"addPopint":2,"reachPoint":30,"addCup":3,"unlockCup":25,
           "waveSequence":10.5,"waveNotice":2,"extra":7},
          {"addcup":9,"MaxPoint":1}])");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (LevelData{150.5f, 2, 30, 3, 25, 10.5f, 2}));
  EXPECT_EQ(list[1], LevelData{}) << "members in another case are not the table's";
}

TEST(LevelData, TextThatIsNotAnArrayOfObjectsReadsAsAnEmptyList) {
  for (const char* text : {"", "null", "{}", "{\"maxPoint\":1}", "[1,2]", "[{\"addCup\":1}, null]",
                           "[{\"addCup\":1}"}) {
    // A fresh Log for each text, so that a message from an earlier one cannot satisfy the check.
    engine::Log log;
    EXPECT_TRUE(LevelData::ParseList(text, &log).empty()) << text;
    EXPECT_TRUE(log.contains("dataLevelConfig")) << text;
  }
  EXPECT_TRUE(LevelData::ParseList("[]").empty());
}

// 1e12 does not fit a 32-bit int and is dropped instead of clamped, while true converts to 1.
TEST(LevelData, MistypedMembersKeepZero) {
  auto list = LevelData::ParseList(
      R"([{"maxPoint":"12","addCup":2.9,"unlockCup":1e12,"waveNotice":true}])");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].maxPoint, 0);
  EXPECT_EQ(list[0].addCup, 2) << "a fractional count is truncated";
  EXPECT_EQ(list[0].unlockCup, 0) << "out of range";
  EXPECT_EQ(list[0].waveNotice, 1);
}

}  // namespace
