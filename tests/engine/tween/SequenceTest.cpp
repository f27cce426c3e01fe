#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/Stepping.h"

using engine::CanvasGroup;
using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::TweenSystem;
using engine::World;

namespace {

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override { tweens.defaultEase = Ease::Linear; }
  void play(double seconds, double dt = 0.125) { tide_test::stepSeconds(w, seconds, dt); }
  World w;
  TweenSystem& tweens = w.addSystem<TweenSystem>(w);
  GameObject& banner = w.createObject("banner");
  CanvasGroup& group = banner.addComponent<CanvasGroup>();
};

}  // namespace

TEST_F(Sequences, AppendJoinAndIntervalPlaceTweensOnTheTimeline) {
  // The wins banner: fade in while popping, hold, fade out, then hide.
  group.setAlpha(0);
  banner.transform().setLocalScale(glm::vec3(0.5f));
  int completions = 0;
  // The timeline is: fade in from 0 to 0.5, scale from 0 to 0.25 beside it, hold until 1.5, fade
  // out until 2.0.
  tweens.sequence()
      .append(tweens.fade(group, 1.0f, 0.5))
      .join(tweens.scale(banner.transform(), 1.0f, 0.25))
      .appendInterval(1.0)
      .append(tweens.fade(group, 0.0f, 0.5))
      .onComplete([&] {
        ++completions;
        banner.setActive(false);
      });
  play(0.25);
  EXPECT_EQ(group.alpha(), 0.5f);
  EXPECT_EQ(banner.transform().localScale().x, 1.0f);
  play(0.25);
  EXPECT_EQ(group.alpha(), 1.0f);
  play(0.875);
  EXPECT_EQ(group.alpha(), 1.0f);  // holding
  group.setAlpha(0.8f);            // the last fade starts from what it finds when reached
  // Time moves from 1.375 to 1.75, half-way through the last fade. That fade began at 0.8, so 0.4
  // is left; had it started from 1, it would be 0.5.
  play(0.375);
  EXPECT_FLOAT_EQ(group.alpha(), 0.4f);
  EXPECT_TRUE(banner.activeSelf());
  play(0.25);
  EXPECT_EQ(group.alpha(), 0.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(banner.activeSelf());
  // Another second past the end shows that the completion callback does not run again.
  play(1.0);
  EXPECT_EQ(completions, 1);
}

TEST_F(Sequences, JoinedTweensRunTogetherAndTheLongestSetsTheEnd) {
  // The panel opening: three parallel tweens of different lengths.
  GameObject& bg = w.createObject("bg");
  auto& bgGroup = bg.addComponent<CanvasGroup>();
  bgGroup.setAlpha(0);
  group.setAlpha(0);
  bool done = false;
  Sequence open = tweens.sequence();
  open.append(tweens.scale(banner.transform(), 1.0f, 1.0).from(0.7f).setEase(Ease::OutBack))
      .join(tweens.fade(group, 1.0f, 1.0))
      .join(tweens.fade(bgGroup, 1.0f, 0.25))
      .onComplete([&] { done = true; });
  // Joined tweens share one start, so the length is that of the longest, 1.0, and not the sum
  // 2.25.
  EXPECT_DOUBLE_EQ(open.duration(), 1.0);
  play(0.25);
  EXPECT_EQ(bgGroup.alpha(), 1.0f);
  EXPECT_EQ(group.alpha(), 0.25f);
  play(0.5);
  EXPECT_GT(banner.transform().localScale().x, 1.0f);  // overshooting on the way out
  EXPECT_FALSE(done);
  play(0.25);
  EXPECT_TRUE(done);
  EXPECT_EQ(banner.transform().localScale().x, 1.0f);
  EXPECT_EQ(group.alpha(), 1.0f);
}

TEST_F(Sequences, CallbacksAndInsertedTweensRunAtTheirTimes) {
  std::vector<std::string> log;
  // The returned callback keeps its own copy of the text, since the parameter is gone by the time
  // it runs, but refers to the shared list.
  auto mark = [&](std::string s) { return [&log, s] { log.push_back(s); }; };
  float v = 0;
  // Times, not the order of the calls, decide what runs when: "quarter" is added after "half" but
  // runs before it. The delayed call fills 0 to 0.5, which puts "half" at 0.5, and the inserted
  // value tween runs from 0.75 to 1.0 and so moves the end there.
  tweens.sequence()
      .appendCallback(mark("start"))
      .append(tweens.delayedCall(0.5, mark("inner call")))
      .appendCallback(mark("half"))
      .insert(0.75, tweens.value(0, 1, 0.25, [&](float x) { v = x; }))
      .insertCallback(0.25, mark("quarter"))
      .onComplete(mark("end"));
  w.step(0.125);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  play(0.375);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "quarter", "inner call", "half"}));
  EXPECT_EQ(v, 0.0f);  // not reached yet
  // Time is now 0.875, the middle of the inserted tween, hence 0.5.
  play(0.375);
  EXPECT_EQ(v, 0.5f);
  play(0.125);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(log.back(), "end");
}

TEST_F(Sequences, YoyoSequencesPlayBackwardsAndRestartLoopsRewindEveryTween) {
  GameObject& other = w.createObject("other");
  auto& second = other.addComponent<CanvasGroup>();
  group.setAlpha(0);
  second.setAlpha(0);
  tweens.sequence()
      .append(tweens.fade(group, 1.0f, 1.0))
      .append(tweens.fade(second, 1.0f, 1.0))
      .setLoops(2, LoopType::Restart);
  // One pass lasts 2 seconds, so 2.5 is half a second into the second pass: the first fade is half
  // done again and the second has not been reached.
  play(2.5);
  EXPECT_EQ(group.alpha(), 0.5f);
  EXPECT_EQ(second.alpha(), 0.0f);  // rewound with the loop, not left at its end
  play(1.5);
  EXPECT_EQ(second.alpha(), 1.0f);

  GameObject& third = w.createObject("third");
  third.transform().setLocalPosition({0, 0, 0});
  int steps = 0;
  // One leg is a second of movement and a second of rest. The way back mirrors it: rest from 2 to
  // 3, then home from 3 to 4.
  tweens.sequence()
      .append(tweens.localMove(third.transform(), {2, 0, 0}, 1.0))
      .appendInterval(1.0)
      .setLoops(-1, LoopType::Yoyo)
      .onStepComplete([&] { ++steps; });
  play(1.0);
  EXPECT_EQ(third.transform().localPosition().x, 2.0f);
  play(1.5);  // back through the interval
  EXPECT_EQ(third.transform().localPosition().x, 2.0f);
  play(1.0);  // then half-way home
  EXPECT_EQ(third.transform().localPosition().x, 1.0f);
  play(0.5);
  EXPECT_EQ(third.transform().localPosition().x, 0.0f);
  // One step for the leg out and one for the leg back, both ended by second 4.
  EXPECT_EQ(steps, 2);
}

TEST_F(Sequences, KillingTweensInsideBySequenceTargetLetsTheRestPlayOn) {
  GameObject& other = w.createObject("other");
  int completions = 0;
  Sequence s = tweens.sequence();
  s.append(tweens.fade(group, 0.0f, 1.0))
      .join(tweens.scale(other.transform(), 3.0f, 1.0))
      .onComplete([&] { ++completions; });
  play(0.5);
  // Killing by target reaches a tween held by a sequence. Its alpha stays at the 0.5 it had, while
  // the scale beside it runs to 3 and the sequence still completes.
  EXPECT_EQ(tweens.killTweensOf(group), 1);
  play(0.5);
  EXPECT_EQ(group.alpha(), 0.5f);
  EXPECT_EQ(other.transform().localScale().x, 3.0f);
  EXPECT_EQ(completions, 1);

  // Killing the sequence itself, completing: every tween lands on its end value.
  group.setAlpha(1);
  Sequence t = tweens.sequence();
  t.append(tweens.fade(group, 0.2f, 1.0))
      .append(tweens.scale(other.transform(), 1.0f, 1.0))
      .onComplete([&] { ++completions; });
  play(0.5);
  // At this point the fade is half done and the scale behind it has not begun, yet both must land
  // on their end values, with one more completion.
  t.kill(true);
  EXPECT_EQ(group.alpha(), 0.2f);
  EXPECT_EQ(other.transform().localScale().x, 1.0f);
  EXPECT_EQ(completions, 2);
}

TEST_F(Sequences, AdditionsOnceTheSequenceHasStartedAreRefused) {
  Sequence s = tweens.sequence();
  s.append(tweens.fade(group, 0.0f, 1.0));
  play(0.125);
  Tween late = tweens.scale(banner.transform(), 2.0f, 0.25);
  s.append(late);
  EXPECT_TRUE(w.log().contains("Tween not added to sequence: the sequence has already started"));
  EXPECT_DOUBLE_EQ(s.duration(), 1.0);
  // The refused tween was not swallowed: its own 0.25 seconds bring the scale to 2.
  play(0.25);
  EXPECT_EQ(banner.transform().localScale().x, 2.0f);  // it played on its own

  Tween playing = tweens.fade(group, 1.0f, 1.0);
  // One frame is enough to make this tween count as started, which is the third ground for
  // refusal.
  play(0.125);
  Sequence other = tweens.sequence();
  other.append(late);  // already over
  EXPECT_TRUE(w.log().contains("Tween not added to sequence: the tween is not active"));
  other.append(playing);
  EXPECT_TRUE(w.log().contains("Tween not added to sequence: the tween has already started"));
  // Both additions were refused, so the sequence has no length.
  EXPECT_DOUBLE_EQ(other.duration(), 0.0);
}
