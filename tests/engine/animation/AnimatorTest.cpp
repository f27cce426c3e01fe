#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "tests/support/Stepping.h"

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Animator;
using engine::GameObject;
using engine::World;

namespace {

struct Fired {
  std::string function;
  double at;  // game time of the frame it fired in
};

// Answers every event and keeps what it heard.
class Listener : public engine::Component, public engine::AnimationEventReceiver {
 public:
  explicit Listener(std::vector<Fired>& heard) : heard_(heard) {}
  // The event is recorded before the hook runs, so it stays in the list even when the hook stops
  // playback. Returning true marks the event as answered.
  bool onAnimationEvent(const std::string& function) override {
    heard_.push_back({function, world().time().time});
    if (onEvent) onEvent(function);
    return true;
  }
  // Optional hook that lets a test act from inside the event call; while empty it is skipped.
  std::function<void(const std::string&)> onEvent;

 private:
  // Only a reference, so the vector has to outlive the component.
  std::vector<Fired>& heard_;
};

using tide_test::stepSeconds;

constexpr double kFrame = 1.0 / 60.0;

// One object carrying a listener and an animator, in a world that already has its animation
// system.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    world.addSystem<engine::AnimationSystem>();
    listener = &object.addComponent<Listener>(heard);
    animator = &object.addComponent<Animator>();
  }

  // Events are added in the order given, which some tests deliberately leave unsorted.
  static std::shared_ptr<AnimationClip> clip(float length, bool loop,
                                             std::vector<std::pair<float, std::string>> events) {
    auto c = std::make_shared<AnimationClip>("clip", length, loop);
    for (auto& [t, f] : events) c->addEvent(t, f);
    return c;
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& f : heard) out.push_back(f.function);
    return out;
  }

  // Members are destroyed in reverse order, so declaring the list before the world keeps the
  // listener's reference valid while the world goes down.
  std::vector<Fired> heard;  // outlives the world
  World world;
  // Initialised from the world, so it must stay declared after it. The pointers below are filled
  // in by the constructor body, once the object exists.
  GameObject& object = world.createObject("map");
  Listener* listener = nullptr;
  Animator* animator = nullptr;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(AnimatorTest, EventsFireOnceInTheFrameThatCrossesTheirTime) {
  animator->addState("waves",
                     clip(2.0f, false, {{0.0f, "Start"}, {0.5f, "ShakeCam"}, {2.0f, "OnEndWave"}}));
  ASSERT_TRUE(animator->play("waves"));
  // One second more than the clip lasts, so an event that fired again after the end would show up.
  stepSeconds(world, 3.0);

  ASSERT_EQ(names(), (Names{"Start", "ShakeCam", "OnEndWave"}));
  // An event at time zero does not fire inside play() but in the step that follows, hence one
  // frame and not zero.
  EXPECT_NEAR(heard[0].at, kFrame, 1e-9);  // the first step after play
  // The event may come up to one frame late but not early; the 1e-9 allows for rounding in the
  // summed frame times.
  EXPECT_GE(heard[1].at, 0.5 - 1e-9);
  EXPECT_LT(heard[1].at, 0.5 + kFrame);
  EXPECT_GE(heard[2].at, 2.0 - 1e-9);
  EXPECT_LT(heard[2].at, 2.0 + kFrame);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(animator->currentState(), "waves");  // a finished clip stays on its last frame
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, ALoopingStateFiresEachEventOncePerPass) {
  animator->addState("bob", clip(1.0f, true, {{0.0f, "Zero"}, {0.5f, "Half"}, {1.0f, "End"}}));
  animator->play("bob");
  // Three whole passes and a quarter give 3 * 3 + 1 = 10 events. At each seam the old pass's End
  // comes before the new pass's Zero, although both fall at the same instant.
  stepSeconds(world, 3.25);
  EXPECT_EQ(names(),
            (Names{"Zero", "Half", "End", "Zero", "Half", "End", "Zero", "Half", "End", "Zero"}));
  // For a looping state the value keeps counting passes and is not wrapped back to 0.25.
  EXPECT_NEAR(animator->normalizedTime(), 3.25f, 1e-3f);
}

TEST_F(AnimatorTest, ALongFrameFiresEveryCrossedEventInOrder) {
  animator->addState(
      "once",
      clip(1.0f, false, {{0.9f, "C"}, {0.1f, "A"}, {0.0f, "Zero"}, {1.0f, "D"}, {0.2f, "B"}}));
  animator->addState("loop", clip(1.0f, true, {{0.75f, "b"}, {0.25f, "a"}}));

  animator->play("once");
  // One step five times the clip's length: each event still fires once, sorted by time and not by
  // the order it was added in.
  world.step(5.0);
  EXPECT_EQ(names(), (Names{"Zero", "A", "B", "C", "D"}));

  heard.clear();
  animator->play("loop");
  // The step covers 2.5 passes, with events at 0.25, 0.75, 1.25, 1.75 and 2.25; the next b, at
  // 2.75, is not reached.
  world.step(2.5);
  EXPECT_EQ(names(), (Names{"a", "b", "a", "b", "a"}));
}

TEST_F(AnimatorTest, DeactivatingTheObjectStopsItsAnimation) {
  animator->addState("waves",
                     clip(2.0f, false, {{0.25f, "Early"}, {1.0f, "Late"}, {2.0f, "OnEndWave"}}));
  animator->play("waves");
  stepSeconds(world, 0.5);
  ASSERT_EQ(names(), (Names{"Early"}));

  object.setActive(false);
  stepSeconds(world, 3.0);
  EXPECT_EQ(names(), (Names{"Early"}));
  // Unlike a clip that has run out, a stopped animator forgets its state, so the name is empty.
  EXPECT_EQ(animator->currentState(), "");

  // Without a default state the animator stays stopped when the object comes back.
  object.setActive(true);
  stepSeconds(world, 3.0);
  EXPECT_EQ(names(), (Names{"Early"}));
  EXPECT_FALSE(animator->isPlaying());
}

TEST_F(AnimatorTest, DeactivatingAnAncestorStopsItToo) {
  GameObject& root = world.createObject("level");
  // Only the parent is switched off and on below; the animated object's own flag is never touched.
  object.transform().setParent(&root.transform());
  animator->addState("waves", clip(2.0f, false, {{1.0f, "Late"}}));
  animator->play("waves");
  stepSeconds(world, 0.5);
  root.setActive(false);
  stepSeconds(world, 2.0);
  root.setActive(true);
  // Had playback merely paused at 0.5, these two seconds would have crossed the event at 1.0.
  stepSeconds(world, 2.0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(AnimatorTest, ReactivationRestartsTheDefaultState) {
  animator->addState("run", clip(1.0f, true, {{0.0f, "Step"}, {0.6f, "Step2"}}));
  animator->setDefaultState("run");  // set while active: plays at once
  EXPECT_TRUE(animator->isPlaying("run"));
  // Stops short of Step2 at 0.6, which makes a restart distinguishable from a resume further down.
  stepSeconds(world, 0.5);
  EXPECT_EQ(names(), (Names{"Step"}));

  // The body's death disables the animator, its respawn enables it again.
  animator->setEnabled(false);
  stepSeconds(world, 1.0);
  EXPECT_EQ(names(), (Names{"Step"}));
  animator->setEnabled(true);
  EXPECT_NEAR(animator->stateTime(), 0.0f, 1e-6f);
  // From 0 this fires Step once more. Resumed at 0.5 instead, it would have crossed 0.6 and fired
  // Step2.
  stepSeconds(world, 0.5);
  EXPECT_EQ(names(), (Names{"Step", "Step"}));

  // No step runs between the two calls, yet switching off and on again is enough to restart the
  // default state.
  object.setActive(false);
  object.setActive(true);
  stepSeconds(world, kFrame);
  EXPECT_EQ(names(), (Names{"Step", "Step", "Step"}));
}

TEST_F(AnimatorTest, AHandlerThatStopsPlaybackDropsTheRestOfTheStep) {
  animator->addState("a", clip(1.0f, false, {{0.1f, "Hide"}, {0.2f, "Later"}}));
  animator->addState("b", clip(1.0f, false, {{0.1f, "Switch"}, {0.2f, "Later"}}));
  animator->addState("c", clip(1.0f, false, {{0.0f, "FromC"}}));
  // Runs in the middle of the animator's step, so both branches change playback while events are
  // still waiting to fire.
  listener->onEvent = [this](const std::string& f) {
    if (f == "Hide") object.setActive(false);
    if (f == "Switch") animator->play("c");
  };

  animator->play("a");
  // The step crosses both 0.1 and 0.2, but hiding the object at the first event drops the second.
  world.step(1.0);
  EXPECT_EQ(names(), (Names{"Hide"}));

  object.setActive(true);
  heard.clear();
  animator->play("b");
  // The 0.9 seconds left after Switch are not passed on to the new state; otherwise FromC, at time
  // zero, would already be in the list.
  world.step(1.0);
  EXPECT_EQ(names(), (Names{"Switch"}));
  world.step(kFrame);  // the state started by the handler runs from the next frame
  EXPECT_EQ(names(), (Names{"Switch", "FromC"}));
}

TEST_F(AnimatorTest, PlayingTheRunningStateGoesOnButAFinishedOneStartsOver) {
  animator->addState("waves", clip(1.0f, false, {{0.0f, "Start"}, {1.0f, "OnEndWave"}}));
  animator->play("waves");
  stepSeconds(world, 0.5);
  animator->play("waves");  // e.g. asked every frame: no restart
  stepSeconds(world, 1.0);
  EXPECT_EQ(names(), (Names{"Start", "OnEndWave"}));

  // The clip has run out by now, so the same call that was ignored halfway through starts it
  // again.
  animator->play("waves");  // the next wave
  stepSeconds(world, 1.0);
  EXPECT_EQ(names(), (Names{"Start", "OnEndWave", "Start", "OnEndWave"}));

  animator->play("waves");
  stepSeconds(world, 0.5);
  animator->play("waves", 0.0f);  // an explicit time always restarts
  stepSeconds(world, 0.1);
  // The last two Starts have no OnEndWave between them: the second pass was cut off at 0.5 by the
  // explicit restart.
  EXPECT_EQ(names(), (Names{"Start", "OnEndWave", "Start", "OnEndWave", "Start", "Start"}));
}

TEST_F(AnimatorTest, StateSpeedAnimatorSpeedAndSpeedParameterMultiply) {
  animator->addState("climb", clip(3.0f, false, {{3.0f, "Top"}}), 2.0f, "ClimbSpeed");
  animator->setFloat("ClimbSpeed", 1.5f);
  animator->play("climb");
  world.step(0.99);  // 0.99 * 2 * 1.5 = 2.97 seconds of clip
  EXPECT_TRUE(heard.empty());
  // In total 1.01 * 2 * 1.5 = 3.03 seconds of clip, just past the event at 3.
  world.step(0.02);
  EXPECT_EQ(names(), (Names{"Top"}));

  heard.clear();
  animator->setSpeed(0.5f);
  animator->play("climb", 0.0f);
  world.step(1.9);  // 1.9 * 2 * 1.5 * 0.5 = 2.85
  EXPECT_TRUE(heard.empty());
  // In total 2.01 * 2 * 1.5 * 0.5 = 3.015. The parameter set earlier still applies after the new
  // play().
  world.step(0.11);
  EXPECT_EQ(names(), (Names{"Top"}));
}

TEST_F(AnimatorTest, ParametersByIdAndByNameAreTheSameValuesEachAnimatorItsOwn) {
  const int id = Animator::parameterId("Reach");
  EXPECT_EQ(Animator::parameterId("Reach"), id);
  EXPECT_NE(Animator::parameterId("Grip"), id);
  EXPECT_FLOAT_EQ(animator->getFloat(id, 7.0f), 7.0f);  // named, never set: the fallback
  EXPECT_FLOAT_EQ(animator->getFloat("NeverNamedAnywhere", 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(animator->getFloat(-1, 2.0f), 2.0f);

  animator->setFloat(id, 1.5f);
  EXPECT_FLOAT_EQ(animator->getFloat("Reach"), 1.5f);
  animator->setFloat("Reach", 2.5f);
  EXPECT_FLOAT_EQ(animator->getFloat(id), 2.5f);

  GameObject& other = world.createObject("other");
  auto& second = other.addComponent<Animator>();
  EXPECT_FLOAT_EQ(second.getFloat(id, 9.0f), 9.0f);
  second.setFloat(Animator::parameterId("Grip"), 4.0f);
  EXPECT_FLOAT_EQ(second.getFloat("Grip"), 4.0f);
  EXPECT_FLOAT_EQ(animator->getFloat("Grip", 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(animator->getFloat(id), 2.5f);
}

TEST_F(AnimatorTest, ASpeedParameterSetByIdDrivesTheStateAndUnsetCountsAsOne) {
  animator->addState("climb", clip(1.0f, false, {{1.0f, "Top"}}), 1.0f, "ClimbRate");
  animator->play("climb");
  world.step(0.99);  // unset: rate 1
  EXPECT_TRUE(heard.empty());
  world.step(0.02);
  EXPECT_EQ(names(), (Names{"Top"}));

  heard.clear();
  animator->setFloat(Animator::parameterId("ClimbRate"), 4.0f);
  animator->play("climb", 0.0f);
  world.step(0.24);  // 0.96 of the clip
  EXPECT_TRUE(heard.empty());
  world.step(0.02);
  EXPECT_EQ(names(), (Names{"Top"}));
}

TEST_F(AnimatorTest, GameTimeDrivesPlaybackSoATimeScaleOfZeroFreezesIt) {
  animator->addState("waves", clip(1.0f, false, {{0.5f, "ShakeCam"}}));
  animator->play("waves");
  world.time().timeScale = 0;
  // Five seconds pass, but scaled by zero they add no game time, so the clip does not move.
  world.step(5.0);
  EXPECT_TRUE(heard.empty());
  world.time().timeScale = 1;
  world.step(0.5);  // lands exactly on the event's time
  EXPECT_EQ(names(), (Names{"ShakeCam"}));
  world.step(kFrame);  // and the next step starts past it
  EXPECT_EQ(names(), (Names{"ShakeCam"}));
}

TEST_F(AnimatorTest, PlayStartsTheGivenFractionOfTheClip) {
  animator->addState("loop", clip(2.0f, true, {{0.25f, "Skipped"}, {1.0f, "Mid"}}));
  animator->addState("once", clip(2.0f, false, {{2.0f, "End"}}));
  animator->play("loop", 0.25f);
  // A fraction of the length and not seconds: 0.25 * 2 = 0.5.
  EXPECT_FLOAT_EQ(animator->stateTime(), 0.5f);
  // Runs from 0.5 to 2.5. Mid fires at 1.0, and the event at 0.25, which the start jumped over,
  // fires at 2.25 in the second pass; 2.5 / 2 is the 1.25 checked next.
  world.step(2.0);
  EXPECT_NEAR(animator->normalizedTime(), 1.25f, 1e-5f);
  EXPECT_EQ(names(), (Names{"Mid", "Skipped"}));

  heard.clear();
  animator->play("once", 7.0f);  // clamped to the end: the final event still fires once
  // Two steps, because the second one shows that the final event does not repeat.
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_EQ(names(), (Names{"End"}));
}

TEST_F(AnimatorTest, UnknownStatesAndUnansweredEventsAreReported) {
  EXPECT_FALSE(animator->play("nope"));
  EXPECT_TRUE(world.log().contains("no state 'nope'"));

  listener->setEnabled(false);  // a disabled component hears nothing
  animator->addState("waves", clip(1.0f, true, {{0.5f, "OnEndWav"}}));
  animator->play("waves");
  stepSeconds(world, 3.0);
  EXPECT_TRUE(heard.empty());
  // Three seconds cross the event at 0.5, 1.5 and 2.5, but the missing receiver is reported once,
  // which keeps a looping clip from flooding the log.
  EXPECT_EQ(world.log().count("event 'OnEndWav' of clip 'clip' has no receiver"), 1u);

  object.setActive(false);
  // Even a known state is refused while the object is inactive.
  EXPECT_FALSE(animator->play("waves"));
}

TEST_F(AnimatorTest, AnimatorsPlayingBeforeTheSystemWasAddedAreStepped) {
  World late;
  GameObject& o = late.createObject("o");
  std::vector<Fired> mine;
  o.addComponent<Listener>(mine);
  auto& a = o.addComponent<Animator>();
  a.addState("s", clip(1.0f, false, {{0.5f, "Go"}}));
  a.play("s");
  // The system comes last on purpose: it has to pick up an animator that is already playing, and
  // the count below shows it was taken up exactly once.
  late.addSystem<engine::AnimationSystem>();
  late.step(1.0);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(late.system<engine::AnimationSystem>()->animatorCount(), 1u);
}

TEST(AnimatorTracks, TracksMoveTheObjectAndItsNamedDescendants) {
  World world;
  world.addSystem<engine::AnimationSystem>();
  GameObject& map = world.createObject("map");
  GameObject& holder = world.createObject("Waves", &map.transform());
  GameObject& sweep = world.createObject("Sweep", &holder.transform());
  auto clip = std::make_shared<AnimationClip>("waves", 2.0f);
  // The target lies two levels down, below Waves, and is named without a path; an empty target
  // means the animator's own object.
  clip->addTrack("Sweep", AnimatedProperty::Position, {{0.0f, {0, 0, 0}}, {2.0f, {-100, 0, 0}}});
  clip->addTrack("", AnimatedProperty::Scale, {{0.0f, {1, 1, 1}}, {1.0f, {1, 3, 1}}});
  clip->addTrack("", AnimatedProperty::Rotation, {{0.0f, {0, 0, 0}}, {2.0f, {0, -90, 0}}});
  auto& animator = map.addComponent<Animator>();
  animator.addState("waves", clip);
  animator.play("waves");
  EXPECT_FLOAT_EQ(sweep.transform().localPosition().x, 0.0f);  // the start pose applies at once

  struct Case {
    double step;
    float sweepX;
    float scaleY;
    float yaw;
  };
  // The steps add up to clip times 0.5, 1.5 and 2.0, the last held at the end. At 0.5 a quarter of
  // the sweep gives x = -25 and yaw = -22.5, while the scale, which reaches its last key at 1.0,
  // is halfway from 1 to 3 and stays at 3 afterwards.
  const Case cases[] = {
      {0.5, -25.0f, 2.0f, -22.5f}, {1.0, -75.0f, 3.0f, -67.5f}, {1.0, -100.0f, 3.0f, -90.0f}};
  for (const Case& c : cases) {
    world.step(c.step);
    SCOPED_TRACE(world.time().time);
    EXPECT_NEAR(sweep.transform().localPosition().x, c.sweepX, 1e-3f);
    EXPECT_NEAR(map.transform().localScale().y, c.scaleY, 1e-4f);
    EXPECT_NEAR(map.transform().localScale().x, 1.0f, 1e-6f);
    // The yaw is measured from the forward direction, where +z counts as zero, and not read back
    // as an Euler angle.
    glm::vec3 fwd = map.transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(fwd.x, fwd.z)), c.yaw, 1e-2f);
  }
}

TEST(AnimatorTracks, AMissingOrDestroyedTargetIsSkippedWhileTheRestAnimates) {
  World world;
  world.addSystem<engine::AnimationSystem>();
  GameObject& map = world.createObject("map");
  GameObject& sweep = world.createObject("Sweep", &map.transform());
  auto clip = std::make_shared<AnimationClip>("waves", 2.0f);
  clip->addTrack("Sweep", AnimatedProperty::Position, {{0.0f, {0, 0, 0}}, {2.0f, {-100, 0, 0}}});
  clip->addTrack("Ghost", AnimatedProperty::Position, {{0.0f, {0, 0, 0}}, {2.0f, {5, 0, 0}}});
  clip->addTrack("", AnimatedProperty::Position, {{0.0f, {0, 0, 0}}, {2.0f, {0, 10, 0}}});
  auto& animator = map.addComponent<Animator>();
  animator.addState("waves", clip);
  animator.play("waves");
  // The missing target is reported as soon as the state is played, before any step.
  EXPECT_TRUE(world.log().contains("animates 'Ghost', which is not among its children"));

  world.step(0.5);
  // Destroyed in mid-clip, so the track that was bound to it must drop out without disturbing the
  // others.
  world.destroy(sweep);
  world.step(0.5);  // the sweep is freed at the end of this frame
  world.step(0.5);
  // After 1.5 of 2 seconds the map's own track stands at 0.75 * 10 = 7.5, so it went on through
  // all three steps.
  EXPECT_NEAR(map.transform().localPosition().y, 7.5f, 1e-4f);
  EXPECT_EQ(world.find("Sweep"), nullptr);
}
