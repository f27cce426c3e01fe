/*
 * Checks coroutines and delayed calls that a component owns and the world drives. A routine runs
 * inside startRoutine up to its first wait, and World::step then resumes it when its frame, clock
 * or condition comes due. Game-time waits follow the time scale and real-time waits ignore it. The
 * helpers report through pointers to the test's locals, so the tests count effects instead of
 * looking inside the scheduler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/Stepping.h"

using engine::Component;
using engine::Routine;
using engine::World;

namespace {

// Adds nothing of its own: it is a concrete owner for routines and delayed calls, which Component
// provides.
class Host : public Component {};

// The parameters are copied into the coroutine's frame and so survive the suspension, but the int
// behind marks belongs to the caller and must still exist on resumption.
Routine waitGame(double s, int* marks) {
  co_await engine::waitSeconds(s);
  ++*marks;
}

Routine waitReal(double s, int* marks) {
  co_await engine::waitRealSeconds(s);
  ++*marks;
}

// Counts before it waits, so starting it already gives 1 and each later resumption adds one. It
// has no end of its own and runs until something stops it.
Routine counter(int* frames) {
  while (true) {
    ++*frames;
    co_await engine::nextFrame();
  }
}

Routine child(std::vector<std::string>* log) {
  log->push_back("child begins");
  co_await engine::nextFrame();
  log->push_back("child ends");
}

Routine parent(std::vector<std::string>* log) {
  log->push_back("parent begins");
  // Awaiting a routine runs it as part of this one: the parent stays suspended until the child has
  // finished.
  co_await child(log);
  log->push_back("parent resumes");
}

Routine thrower() {
  // Waiting first moves the throw out of startRoutine and into a world step.
  co_await engine::nextFrame();
  throw std::runtime_error("boom");
}

// Lives inside a coroutine frame, so its destructor shows that the frame was destroyed even when
// the code after the wait never ran.
struct Guard {
  bool* flag;
  ~Guard() { *flag = true; }
};
Routine guarded(bool* destroyed) {
  Guard g{destroyed};
  co_await engine::waitSeconds(100);
}

using tide_test::stepSeconds;

}  // namespace

TEST(Routines, GameSecondsFreezeAtTimeScaleZeroWhileRealSecondsRunOn) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  int game = 0, real = 0;
  h.startRoutine(waitGame(1.0, &game));
  h.startRoutine(waitReal(1.0, &real));
  w.time().timeScale = 0;
  stepSeconds(w, 2.0);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  w.time().timeScale = 1;
  // The two paused seconds must not count: 0.9 falls short of the 1.0 asked for, and the next 0.2
  // brings it to 1.1.
  stepSeconds(w, 0.9);
  EXPECT_EQ(game, 0);
  stepSeconds(w, 0.2);
  EXPECT_EQ(game, 1);
}

TEST(Routines, RunAtOnceToTheFirstWaitThenOncePerFrame) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  int frames = 0;
  h.startRoutine(counter(&frames));
  EXPECT_EQ(frames, 1);
  w.step(0.016);
  w.step(0.016);
  EXPECT_EQ(frames, 3);
}

TEST(Routines, StoppingMidWaitDestroysTheFrameAndNeverResumes) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  int marks = 0;
  bool destroyed = false;
  auto a = h.startRoutine(waitGame(0.5, &marks));
  auto b = h.startRoutine(guarded(&destroyed));
  // Leaves both routines in mid-wait, with 0.1 of 0.5 and of 100 seconds gone, so the stops below
  // hit suspended frames.
  w.step(0.1);
  EXPECT_TRUE(w.isRoutineRunning(a));
  h.stopRoutine(a);
  h.stopRoutine(b);
  EXPECT_FALSE(w.isRoutineRunning(a));
  // Runs well past the 0.5 seconds the first routine was waiting for, so a wait left behind would
  // show up in marks.
  stepSeconds(w, 1.0);
  EXPECT_EQ(marks, 0);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(w.routineCount(), 0u);
  h.stopRoutine(a);  // stopping again is harmless
}

TEST(Routines, DeactivationStopsRoutinesAndDelayedCalls) {
  World w;
  auto& o = w.createObject("h");
  auto& h = o.addComponent<Host>();
  int frames = 0, calls = 0, real = 0;
  h.startRoutine(counter(&frames));
  h.invoke("later", 0.5, [&] { ++calls; });
  h.invokeRealtime("realLater", 0.5, [&] { ++real; });
  w.step(0.016);
  // By now frames is 2, one from the start and one from the step. Deactivating drops the routine
  // and both pending calls, the real-time one included.
  o.setActive(false);
  EXPECT_FALSE(h.isInvoking("later"));
  stepSeconds(w, 1.0);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(real, 0);
  o.setActive(true);
  stepSeconds(w, 1.0);
  EXPECT_EQ(frames, 2);  // routines do not come back with the object
}

TEST(Routines, ChildRoutinesRunToTheirEndBeforeTheParentGoesOn) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  std::vector<std::string> log;
  auto handle = h.startRoutine(parent(&log));
  // No step has run yet: starting the parent also ran the child up to its own first wait.
  EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
  // One step is enough to finish the child, resume the parent and end it, with no extra frame
  // between the two.
  w.step(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends",
                                           "parent resumes"}));
  EXPECT_FALSE(w.isRoutineRunning(handle));
}

TEST(Routines, WaitUntilResumesOnTheFrameTheConditionHolds) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  bool open = false;
  int passed = 0;
  // A static member with parameters keeps its state in the coroutine's frame. A capturing lambda
  // used as a coroutine would reach its captures through the closure object, which can be gone by
  // the time it resumes.
  struct Local {
    static Routine gate(bool* open, int* passed) {
      co_await engine::waitUntil([open] { return *open; });
      ++*passed;
    }
  };
  h.startRoutine(Local::gate(&open, &passed));
  w.step(0.016);
  EXPECT_EQ(passed, 0);
  open = true;
  w.step(0.016);
  EXPECT_EQ(passed, 1);
  // An already-true condition does not wait at all.
  h.startRoutine(Local::gate(&open, &passed));
  EXPECT_EQ(passed, 2);
}

TEST(Routines, AnExceptionEndsOnlyThatRoutineWithALogLine) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  int frames = 0;
  h.startRoutine(thrower());
  h.startRoutine(counter(&frames));
  w.step(0.016);
  w.step(0.016);
  EXPECT_TRUE(w.log().contains("boom"));
  // One count from the start and one from each of the two steps: the routine that threw first did
  // not cost this one a frame.
  EXPECT_EQ(frames, 3);
}

TEST(Routines, ARoutineCanStopAnotherMidFrame) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  int frames = 0;
  auto victim = h.startRoutine(counter(&frames));
  struct Local {
    static Routine killer(Host* h, engine::RoutineHandle v) {
      co_await engine::nextFrame();
      h->stopRoutine(v);
    }
  };
  h.startRoutine(Local::killer(&h, victim));
  w.step(0.016);  // victim resumes first (started first), then is stopped
  w.step(0.016);
  // One count from the start and one from the first step; the stop in that step prevents a third.
  EXPECT_EQ(frames, 2);
}

TEST(DelayedCalls, CancelByNameLeavesTheOthers) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  std::vector<std::string> ran;
  h.invoke("a", 0.1, [&] { ran.push_back("a"); });
  h.invoke("b", 0.1, [&] { ran.push_back("b"); });
  h.invoke("a", 0.2, [&] { ran.push_back("a2"); });
  EXPECT_TRUE(h.isInvoking("a"));
  // Removes both calls named "a", the one due at 0.2 included, so "a2" never reaches the list.
  h.cancelInvoke("a");
  EXPECT_FALSE(h.isInvoking("a"));
  EXPECT_TRUE(h.isInvoking("b"));
  stepSeconds(w, 0.5);
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
  // Without a name the question covers all pending calls; "b" has run and no longer counts.
  EXPECT_FALSE(h.isInvoking());
}

TEST(DelayedCalls, GameTimeCallsWaitOutAPauseRealTimeOnesDoNot) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  int game = 0, real = 0;
  h.invoke("g", 0.5, [&] { ++game; });
  h.invokeRealtime("r", 0.5, [&] { ++real; });
  w.time().timeScale = 0;
  stepSeconds(w, 1.0);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  w.time().timeScale = 1;
  // Game time stood still during the pause, so the full 0.5 was still to go; 0.6 gets past it.
  stepSeconds(w, 0.6);
  EXPECT_EQ(game, 1);
}

TEST(DelayedCalls, RepeatingAndRescheduledFromInsideACall) {
  World w;
  auto& h = w.createObject("h").addComponent<Host>();
  int ticks = 0, chained = 0;
  // The first number is the initial delay and the second the interval, so one second holds calls
  // at 0.25, 0.5, 0.75 and 1.0.
  h.invokeRepeating("tick", 0.25, 0.25, [&] { ++ticks; });
  // A named std::function lets the lambda schedule itself again by reference, so it must outlive
  // the pending calls. Runs one and two reschedule; the third finds chained at 3 and stops.
  std::function<void()> again = [&] {
    if (++chained < 3) h.invoke("chain", 0.1, again);
  };
  h.invoke("chain", 0.1, again);
  stepSeconds(w, 1.0);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(chained, 3);
  h.cancelInvoke("tick");
  stepSeconds(w, 1.0);
  EXPECT_EQ(ticks, 4);
}

TEST(Time, FrameClocksAndMaximumDelta) {
  World w;
  w.time().timeScale = 0.5;
  w.step(0.1);
  EXPECT_DOUBLE_EQ(w.time().deltaTime, 0.05);
  EXPECT_DOUBLE_EQ(w.time().unscaledDeltaTime, 0.1);
  EXPECT_EQ(w.time().frameCount, 1);
  w.time().maximumDeltaTime = 0.2;
  w.step(5.0);  // a stall is clamped
  // The clamp comes before the time scale: 5.0 becomes 0.2, so real time is 0.1 + 0.2 = 0.3 and
  // game time is 0.05 + 0.2 * 0.5 = 0.15.
  EXPECT_DOUBLE_EQ(w.time().unscaledTime, 0.3);
  EXPECT_DOUBLE_EQ(w.time().time, 0.15);
}
