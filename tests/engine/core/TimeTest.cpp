#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/Stepping.h"

namespace {

class Ticks : public engine::Component {
 public:
  int fixed = 0, frames = 0;
  void fixedUpdate() override { ++fixed; }
  void update() override { ++frames; }
};

engine::Routine afterGameSeconds(double s, bool* done) {
  co_await engine::waitSeconds(s);
  *done = true;
}

engine::Routine afterRealSeconds(double s, bool* done) {
  co_await engine::waitRealSeconds(s);
  *done = true;
}

}  // namespace

// The host suspends a covered app: frames go on in real time only, whatever the time scale,
// which stays as the game set it; lifting the suspension carries on from where game time stood.
TEST(Time, ASuspendedStepAdvancesRealTimeOnly) {
  engine::World w;
  auto& t = w.createObject("ticks").addComponent<Ticks>();
  w.time().fixedDeltaTime = 0.02;
  w.time().maxFixedStepsPerFrame = 2;
  w.step(0.1);  // capped: the accumulator keeps a whole step for the next frame
  ASSERT_EQ(t.fixed, 2);

  bool gameCall = false, realCall = false, gameWait = false, realWait = false;
  t.invoke("game", 0.5, [&] { gameCall = true; });
  t.invokeRealtime("real", 0.5, [&] { realCall = true; });
  t.startRoutine(afterGameSeconds(0.5, &gameWait));
  t.startRoutine(afterRealSeconds(0.5, &realWait));

  const engine::Time before = w.time();
  w.time().suspended = true;
  w.time().timeScale = 0.5;  // the game may set it meanwhile
  tide_test::stepSeconds(w, 1);
  EXPECT_EQ(w.time().time, before.time);
  EXPECT_EQ(w.time().fixedTime, before.fixedTime);
  EXPECT_EQ(w.time().deltaTime, 0);
  EXPECT_EQ(t.fixed, 2) << "not even the step the accumulator held";
  EXPECT_NEAR(w.time().unscaledTime - before.unscaledTime, 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(w.time().unscaledDeltaTime, 1.0 / 60);
  EXPECT_EQ(w.time().frameCount, before.frameCount + 60);
  EXPECT_EQ(t.frames - 1, 60) << "frame hooks still run, on a game delta of 0";
  EXPECT_FALSE(gameCall || gameWait);
  EXPECT_TRUE(realCall && realWait);
  EXPECT_EQ(w.time().timeScale, 0.5);

  w.time().suspended = false;
  w.step(0.5);
  EXPECT_DOUBLE_EQ(w.time().deltaTime, 0.25);
  EXPECT_DOUBLE_EQ(w.time().time, before.time + 0.25);
  EXPECT_EQ(t.fixed, 2 + 2) << "fixed steps follow game time again";
  EXPECT_FALSE(gameCall || gameWait) << "0.25 of the 0.5 game seconds have passed";
  w.step(0.6);
  EXPECT_TRUE(gameCall && gameWait);
}
