#include "game/economy/EggDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"

namespace {

TEST(EggDraw, TheFirstRowWhoseRunningTotalReachesUTimesTheSumIsDrawn) {
  struct Case {
    std::vector<float> weights;
    double u;
    int drawn;
  };
  const std::vector<int> ids = {10, 11, 12, 13};
  for (const Case& c : std::vector<Case>{
           {{60, 30, 10}, 0.5, 10},
           {{60, 30, 10}, 0.7, 11},
           {{60, 30, 10}, 0.95, 12},
           {{60, 30, 10}, 0.0, 10},
           // Zero weights are skipped; equality counts, so u = 0.5 still draws the second row.
           {{0, 5, 0, 5}, 0.0, 11},
           {{0, 5, 0, 5}, 0.5, 11},
           {{0, 5, 0, 5}, std::nextafter(0.5, 1.0), 13},
           {{0, 5, 0, 5}, 0.999999, 13},
           // Negative weights are never drawn either, and take nothing from the sum.
           {{-5, 5, 5}, 0.5, 11},
           // Nothing to draw: the last id of the egg, also one beyond the listed rows.
           {{0, 0, 0}, 0.3, 13},
           {{}, 0.3, 13},
       }) {
    EXPECT_EQ(EggDraw(c.weights, ids, c.u), c.drawn)
        << "u " << c.u << " over " << c.weights.size() << " rows";
  }
  EXPECT_EQ(EggDraw({1}, {}, 0.5), -1) << "an egg without ids";
}

TEST(EggDraw, TwoEqualWeightsAreDrawnHalfAndHalf) {
  engine::Random random(1234);
  int first = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) first += EggDraw({2, 2}, {4, 5}, random.value01()) == 4;
  // Binomial(20000, 0.5): a standard deviation of about 71 draws.
  EXPECT_NEAR(first, draws / 2, 400);
}

TEST(EggDraw, RarityTextsAndColoursByLevel) {
  struct Case {
    int level;
    const char* text;
    glm::vec4 color;
  };
  for (const Case& c :
       {Case{1, "Common", {0, 1, 0, 1}}, Case{2, "Rare", {0, 1, 1, 1}},
        Case{3, "Epic", {0.64f, 0.21f, 0.93f, 1}},
        Case{4, "Legend", {1, 235 / 255.0f, 4 / 255.0f, 1}},
        Case{0, "Unknown", {0.5f, 0.5f, 0.5f, 1}}, Case{5, "Unknown", {0.5f, 0.5f, 0.5f, 1}}}) {
    EXPECT_EQ(RarityText(c.level), c.text) << c.level;
    EXPECT_EQ(RarityColor(c.level), c.color) << c.level;
  }
}

}  // namespace
