/*
 * Checks the ease function by its values: first the listed curves at both ends and outside them,
 * then chosen points in between, and finally the height of the out-back overshoot. The first test
 * walks kAll, so a new curve is covered there only once it joins that list.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using engine::Ease;

namespace {
constexpr Ease kAll[] = {Ease::Linear,   Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
                         Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,
                         Ease::OutSine,  Ease::InOutSine, Ease::InBack,     Ease::OutBack,
                         Ease::InOutBack};
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOneAndClampsTime) {
  for (Ease e : kAll) {
    // Names the curve by its enum number when a check inside the loop fails.
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_EQ(engine::ease(e, 0.0f), 0.0f);
    EXPECT_EQ(engine::ease(e, 1.0f), 1.0f);
    EXPECT_EQ(engine::ease(e, -0.5f), 0.0f);
    EXPECT_EQ(engine::ease(e, 1.5f), 1.0f);
  }
}

TEST(Ease, CurvesHaveTheirShapeInBetween) {
  struct Case {
    Ease e;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      // Back curves overshoot by about a tenth: out-back passes 1, in-back dips below 0.
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.e));
    // The tolerance allows for expected values written to seven decimals, such as 0.7071068 for
    // the sine of 45 degrees.
    EXPECT_NEAR(engine::ease(c.e, c.t), c.expected, 1e-5);
  }
  float peak = 0;
  // Samples 101 points, 0.01 apart, and keeps the largest value; the peak lies between the ends,
  // where the curve is above 1.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, engine::ease(Ease::OutBack, i / 100.0f));
  EXPECT_NEAR(peak, 1.1, 0.01);
}
