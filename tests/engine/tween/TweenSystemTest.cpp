#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/Stepping.h"

using engine::CanvasGroup;
using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using engine::TweenSystem;
using engine::World;

namespace {

class Tweens : public ::testing::Test {
 protected:
  void SetUp() override { tweens.defaultEase = Ease::Linear; }
  // Steps of a power-of-two fraction keep simulated times exact.
  void play(double seconds, double dt = 0.125) { tide_test::stepSeconds(w, seconds, dt); }
  World w;
  TweenSystem& tweens = w.addSystem<TweenSystem>(w);
  GameObject& o = w.createObject("o");
};

// Makes a tween from inside a frame.
class Maker : public engine::Component {
 public:
  void update() override {
    // The flag limits this to one tween, although update runs again in later frames.
    if (!made) tween = world().system<TweenSystem>()->scale(transform(), 2.0f, 1.0);
    made = true;
  }
  bool made = false;
  Tween tween;
};

}  // namespace

TEST_F(Tweens, EveryKindLandsExactlyOnItsEndValueAndCompletesOnce) {
  auto& group = o.addComponent<CanvasGroup>();
  auto& image = o.addComponent<engine::Image>();
  auto& text = o.addComponent<engine::Text>();
  auto& rect = o.addComponent<engine::RectTransform>();
  GameObject& parent = w.createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  GameObject& child = w.createObject("child", &parent.transform());
  GameObject& mover = w.createObject("mover");
  auto& badge = w.createObject("badge").addComponent<engine::RectTransform>();
  float value = 0.1f;
  int completions = 0;
  auto done = [&] { ++completions; };
  // Awkward values and curves: the end must still be the exact value asked for.
  tweens.scale(o.transform(), glm::vec3(0.7f, 1.3f, 2.9f), 0.3)
      .setEase(Ease::OutBack)
      .onComplete(done);
  tweens.localMove(mover.transform(), {0.1f, 0.2f, 0.3f}, 0.7)
      .setEase(Ease::InOutSine)
      .onComplete(done);
  tweens.move(child.transform(), {1.1f, -2.3f, 0.7f}, 0.5).setEase(Ease::InBack).onComplete(done);
  tweens.anchorPos(rect, {-250.3f, 99.9f}, 0.4).setEase(Ease::OutCubic).onComplete(done);
  tweens.move(badge, {300.5f, 200.25f}, 0.25).onComplete(done);  // a UI element to a screen point
  tweens.fade(group, 0.3f, 0.45).onComplete(done);
  tweens.fade(image, 0.1f, 0.2).setEase(Ease::InOutQuad).onComplete(done);
  tweens.fade(text, 0.7f, 0.6).setEase(Ease::InQuad).onComplete(done);
  tweens.fillAmount(image, 0.33f, 0.9).setEase(Ease::OutQuad).onComplete(done);
  tweens.value([&] { return value; }, [&](float v) { value = v; }, 0.9f, 0.35).onComplete(done);
  tide_test::stepSeconds(w, 61 / 60.0);

  EXPECT_EQ(o.transform().localScale(), glm::vec3(0.7f, 1.3f, 2.9f));
  EXPECT_EQ(mover.transform().localPosition(), glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_NEAR(child.transform().position().x, 1.1f, 1e-5);
  EXPECT_NEAR(child.transform().position().y, -2.3f, 1e-5);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(-250.3f, 99.9f));
  EXPECT_NEAR(badge.screenPosition().x, 300.5f, 1e-3);
  EXPECT_NEAR(badge.screenPosition().y, 200.25f, 1e-3);
  EXPECT_EQ(group.alpha(), 0.3f);
  EXPECT_EQ(image.alpha(), 0.1f);
  EXPECT_EQ(text.alpha(), 0.7f);
  EXPECT_EQ(image.fillAmount(), 0.33f);
  EXPECT_EQ(value, 0.9f);
  EXPECT_EQ(completions, 10);
  play(1.0);
  EXPECT_EQ(completions, 10);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, StartFromTheValueFoundOnTheFirstFrameAndFollowTheCurve) {
  o.transform().setLocalScale(glm::vec3(1.0f));
  Tween t = tweens.scale(o.transform(), 3.0f, 1.0);
  o.transform().setLocalScale(glm::vec3(2.0f));  // before it first plays: this is the start
  play(0.25);
  // A quarter of the way from 2 to 3. A start of 1, the value when the tween was made, would give
  // 1.5.
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 2.25f);
  EXPECT_DOUBLE_EQ(t.elapsed(), 0.25);
  // Stops the first tween so that two of them do not drive the same scale.
  t.kill();
  tweens.scale(o.transform(), 1.0f, 1.0).setEase(Ease::InQuad);
  play(0.5);
  // The new tween runs from 2.25 down to 1, a range of 1.25. The quadratic curve has covered 0.25
  // of it at half time, which leaves 1.9375.
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 2.25f - 1.25f * 0.25f);
}

TEST_F(Tweens, ATweenMadeDuringAFrameFirstPlaysInTheNextFrame) {
  auto& maker = o.addComponent<Maker>();
  w.step(0.25);
  ASSERT_TRUE(maker.tween.isActive());
  // The tween exists by the end of this frame but has not moved. The next frame of 0.25 takes it a
  // quarter of the way from 1 to 2.
  EXPECT_EQ(o.transform().localScale().x, 1.0f);
  w.step(0.25);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.25f);
}

TEST_F(Tweens, KillWithoutCompletingStopsWhereItIsAndRunsNoCallback) {
  int completions = 0;
  Tween t =
      tweens.fade(o.addComponent<CanvasGroup>(), 0.0f, 1.0).onComplete([&] { ++completions; });
  play(0.5);
  t.kill();
  EXPECT_FALSE(t.isActive());
  // More time than the tween had left, to show that neither the value nor the callback follows
  // later.
  play(1.0);
  EXPECT_EQ(o.getComponent<CanvasGroup>()->alpha(), 0.5f);
  EXPECT_EQ(completions, 0);
}

TEST_F(Tweens, KillWithCompletingJumpsToTheEndAndCompletesOnce) {
  int completions = 0;
  Tween t = tweens.localMove(o.transform(), {4, 0, 0}, 1.0).onComplete([&] { ++completions; });
  play(0.25);
  t.kill(true);
  EXPECT_EQ(o.transform().localPosition().x, 4.0f);
  EXPECT_EQ(completions, 1);
  // The handle is already spent, so completing it a second time must change nothing.
  t.kill(true);
  play(1.0);
  EXPECT_EQ(completions, 1);

  // Before it ever played, and an endless yoyo on its way back: the end of the current loop.
  Tween fresh = tweens.localMove(o.transform(), {6, 0, 0}, 1.0).onComplete([&] { ++completions; });
  // Killed before any frame has played, it still jumps from 4 to 6 and completes, which makes the
  // second completion.
  fresh.kill(true);
  EXPECT_EQ(o.transform().localPosition().x, 6.0f);
  Tween pulse = tweens.localMove(o.transform(), {8, 0, 0}, 1.0).setLoops(-1, LoopType::Yoyo);
  // The first leg went from 6 to 8; at 1.5 the second is half-way back. The end of that leg is 6,
  // the value the pulse began with. It has no callback, so the count stays at 2.
  play(1.5);
  pulse.kill(true);
  EXPECT_EQ(o.transform().localPosition().x, 6.0f);
  EXPECT_EQ(completions, 2);
}

TEST_F(Tweens, YoyoLoopsGoThereAndBackAndRestartLoopsJumpBack) {
  int steps = 0, completions = 0;
  auto& a = w.createObject("a").transform();
  auto& b = w.createObject("b").transform();
  tweens.localMove(a, {1, 0, 0}, 1.0)
      .setLoops(3, LoopType::Yoyo)
      .onStepComplete([&] { ++steps; })
      .onComplete([&] { ++completions; });
  tweens.localMove(b, {1, 0, 0}, 1.0).setLoops(2, LoopType::Restart);
  play(0.5);
  EXPECT_EQ(a.localPosition().x, 0.5f);
  // At 1.25 both are a quarter into their second loop: the yoyo has come down from 1 to 0.75, the
  // restarted one has climbed from 0 to 0.25.
  play(0.75);
  EXPECT_EQ(a.localPosition().x, 0.75f);  // on the way back
  EXPECT_EQ(b.localPosition().x, 0.25f);  // started over
  EXPECT_EQ(steps, 1);
  play(1.75);
  EXPECT_EQ(a.localPosition().x, 1.0f);  // third leg ends at the far end
  EXPECT_EQ(b.localPosition().x, 1.0f);
  // The step callback runs at the end of every leg, the last one included, while completion comes
  // once.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, AnEndlessLoopKeepsGoing) {
  o.transform().setLocalScale(glm::vec3(1.0f));
  int steps = 0;
  Tween pulse = tweens.scale(o.transform(), 1.1f, 0.25)
                    .setEase(Ease::InOutSine)
                    .setLoops(-1, LoopType::Yoyo)
                    .onStepComplete([&] { ++steps; });
  play(100.0);
  EXPECT_TRUE(pulse.isActive());
  // 100 seconds hold 400 legs of 0.25.
  EXPECT_EQ(steps, 400);
  EXPECT_EQ(pulse.completedLoops(), 400);
  EXPECT_EQ(o.transform().localScale().x, 1.0f);  // an even number of legs: back at the start
  // Half a leg further; the sine curve is at 0.5 there, so the scale is half-way from 1 to 1.1.
  play(0.125);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.05f);
}

TEST_F(Tweens, TimeScaleZeroFreezesGameTimeTweensButNotRealTimeOnes) {
  auto& a = w.createObject("a").transform();
  auto& b = w.createObject("b").transform();
  int gameCalls = 0, realCalls = 0;
  tweens.localMove(a, {1, 0, 0}, 1.0);
  tweens.localMove(b, {1, 0, 0}, 1.0).setRealtime();
  tweens.delayedCall(0.5, [&] { ++gameCalls; });
  // The last argument puts this call on real time; the one above stays on game time.
  tweens.delayedCall(
      0.5, [&] { ++realCalls; }, true);
  w.time().timeScale = 0;
  play(0.75);
  EXPECT_EQ(a.localPosition().x, 0.0f);
  EXPECT_EQ(b.localPosition().x, 0.75f);
  EXPECT_EQ(gameCalls, 0);
  EXPECT_EQ(realCalls, 1);
  // From here a second of frames gives half a second of game time, just enough to bring the first
  // move to 0.5 and to fire the call that was frozen.
  w.time().timeScale = 0.5;
  play(1.0);
  EXPECT_EQ(a.localPosition().x, 0.5f);
  EXPECT_EQ(gameCalls, 1);
}

TEST_F(Tweens, DelayRelativeAndFromShapeTheRange) {
  auto& a = w.createObject("a").transform();
  a.setLocalPosition({2, 0, 0});
  // Relative makes the end 2 + 1 = 3. With the delay, the movement fills the time from 0.5 to 1.5,
  // so it is at 2.5 after one second.
  tweens.localMove(a, {1, 0, 0}, 1.0).setRelative().setDelay(0.5);
  auto& group = o.addComponent<CanvasGroup>();
  // Runs from 0.5 to 1 whatever alpha the group has, hence 0.75 at half time.
  tweens.fade(group, 1.0f, 1.0).from(0.5f);
  play(0.5);
  EXPECT_EQ(a.localPosition().x, 2.0f);
  EXPECT_EQ(group.alpha(), 0.75f);
  play(0.5);
  EXPECT_EQ(a.localPosition().x, 2.5f);
  play(0.5);
  EXPECT_EQ(a.localPosition().x, 3.0f);
}

TEST_F(Tweens, KillByTargetReachesOnlyThatTargetsTweens) {
  GameObject& other = w.createObject("other");
  auto& group = o.addComponent<CanvasGroup>();
  auto& rect = o.addComponent<engine::RectTransform>();
  auto& otherGroup = other.addComponent<CanvasGroup>();
  float v = 0;
  Tween fade = tweens.fade(group, 0.0f, 1.0);
  Tween grow = tweens.scale(o.transform(), 2.0f, 1.0);
  Tween slide = tweens.anchorPos(rect, {5, 5}, 1.0);
  // Tied to the object by hand, which is how the queries on that object below find it.
  Tween tied = tweens.value(0, 1, 1.0, [&](float x) { v = x; }).setTarget(o);
  Tween elsewhere = tweens.fade(otherGroup, 0.0f, 1.0);

  EXPECT_EQ(tweens.killTweensOf(group), 1);
  EXPECT_FALSE(fade.isActive());
  EXPECT_TRUE(grow.isActive());
  EXPECT_EQ(tweens.killTweensOf(rect), 2);  // a rectangle's tweens are its transform's
  EXPECT_FALSE(slide.isActive());
  EXPECT_FALSE(grow.isActive());
  // Its target is the object itself and not the transform, so the kill above passes it by.
  EXPECT_TRUE(tied.isActive());
  EXPECT_TRUE(tweens.isTweening(o));
  // Completing while killing takes the value straight to its end of 1, without a frame being
  // played.
  EXPECT_EQ(tweens.killTweensOf(o, true), 1);
  EXPECT_EQ(v, 1.0f);
  EXPECT_FALSE(tweens.isTweening(o));
  EXPECT_TRUE(elsewhere.isActive());
}

TEST_F(Tweens, DestroyedTargetsTakeTheirTweensAlongQuietly) {
  GameObject& doomed = w.createObject("doomed");
  // The child goes when its parent is destroyed, so its tween has to end although the child was
  // never named in a destroy call.
  GameObject& child = w.createObject("child", &doomed.transform());
  auto& group = o.addComponent<CanvasGroup>();
  int completions = 0;
  Tween a = tweens.scale(child.transform(), 2.0f, 1.0).onComplete([&] { ++completions; });
  Tween b = tweens.fade(group, 0.0f, 1.0).onComplete([&] { ++completions; });
  // A tween on the surviving object, which must play to its end beside the two that lose their
  // targets.
  tweens.scale(o.transform(), 2.0f, 1.0);
  play(0.25);
  w.destroy(doomed);
  w.destroy(group);  // the component alone; its object lives on
  play(2.0);
  EXPECT_FALSE(a.isActive());
  EXPECT_FALSE(b.isActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(o.transform().localScale().x, 2.0f);
}

TEST_F(Tweens, StaleHandlesNeverReachANewerTween) {
  Tween old = tweens.scale(o.transform(), 2.0f, 0.125);
  // Twice the tween's length, so the handle is stale by now.
  play(0.25);
  ASSERT_FALSE(old.isActive());
  Tween fresh = tweens.scale(o.transform(), 3.0f, 1.0);  // may reuse the old one's place
  old.kill(true);
  // If the old handle reached the new tween, that tween would loop without end or run this
  // callback, and the test would fail.
  old.setLoops(-1).onComplete([] { FAIL(); });
  EXPECT_TRUE(fresh.isActive());
  EXPECT_EQ(old.duration(), 0.0);
  // A handle that never had a tween accepts a kill and tests as false.
  Tween none;
  none.kill();
  EXPECT_FALSE(none);
  play(1.0);
  EXPECT_EQ(o.transform().localScale().x, 3.0f);
}

TEST_F(Tweens, CallbacksMayStartAndKillTweensAndThrowingOnesAreLogged) {
  // The notice pattern: when the pop-in ends, start an endless pulse.
  Tween pulse;
  // Both lambdas hold pulse by reference, so it has to be declared before them and outlive the
  // frames played here.
  tweens.scale(o.transform(), 1.0f, 0.25).from(0.0f).onComplete([&] {
    pulse = tweens.scale(o.transform(), 1.1f, 0.25).setLoops(-1, LoopType::Yoyo);
  });
  // Due in the same frame in which the pop-in ends: the exception must be logged by the world and
  // must not keep the pulse from starting.
  tweens.delayedCall(0.25, [&] { throw std::runtime_error("bad"); });
  Tween killer = tweens.delayedCall(0.5, [&] { pulse.kill(); });
  play(0.25);
  EXPECT_TRUE(pulse.isActive());
  EXPECT_TRUE(w.log().contains("Tween callback failed: bad"));
  play(0.125);  // the pulse first plays in the frame after it was made
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.05f);
  play(0.125);  // killed before its turn in this frame
  EXPECT_FALSE(pulse.isActive());
  EXPECT_FALSE(killer.isActive());
  // Half a second more shows that the scale stays where the killed pulse left it.
  play(0.5);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.05f);
}
