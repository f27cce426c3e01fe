#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using engine::Component;
using engine::GameObject;
using engine::World;

namespace {

// Records every hook into a shared journal as "<name>.<hook>".
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string name)
      : j_(journal), n_(std::move(name)) {}
  void awake() override { j_.push_back(n_ + ".awake"); }
  void onEnable() override { j_.push_back(n_ + ".onEnable"); }
  void start() override { j_.push_back(n_ + ".start"); }
  void fixedUpdate() override { j_.push_back(n_ + ".fixedUpdate"); }
  void update() override {
    j_.push_back(n_ + ".update");
    if (onUpdate) onUpdate();
  }
  void lateUpdate() override { j_.push_back(n_ + ".lateUpdate"); }
  void onDisable() override { j_.push_back(n_ + ".onDisable"); }
  void onDestroy() override { j_.push_back(n_ + ".onDestroy"); }
  void onApplicationPause(bool p) override { j_.push_back(n_ + (p ? ".pause" : ".resume")); }
  std::function<void()> onUpdate;

 private:
  std::vector<std::string>& j_;
  std::string n_;
};

std::vector<std::string> only(const std::vector<std::string>& j, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& s : j)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

}  // namespace

TEST(ComponentLifecycle, CreationComesBeforeTheFirstFrameAndStartRunsOnce) {
  std::vector<std::string> j;  // outlives the world, which still calls hooks as it ends
  World w;
  auto& o = w.createObject("a");
  o.addComponent<Recorder>(j, "a");
  EXPECT_EQ(j, (std::vector<std::string>{"a.awake", "a.onEnable"}));
  w.step(1.0 / 60);
  w.step(1.0 / 60);
  EXPECT_EQ(
      j, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.fixedUpdate", "a.update",
                                   "a.lateUpdate", "a.fixedUpdate", "a.update", "a.lateUpdate"}));
}

TEST(ComponentLifecycle, ActivationChangesDeliverEnableAndDisableThroughTheHierarchy) {
  std::vector<std::string> j;  // outlives the world, which still calls hooks as it ends
  World w;
  auto& parent = w.createObject("p");
  auto& child = w.createObject("c", &parent.transform());
  child.addComponent<Recorder>(j, "c");
  w.step(0.016);
  j.clear();

  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  w.step(0.016);  // no per-frame hooks while inactive
  child.setActive(false);
  parent.setActive(true);  // child stays inactive on its own flag
  child.setActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"c.onDisable", "c.onEnable"}));
}

TEST(ComponentLifecycle, AwakeWaitsForTheFirstActivation) {
  std::vector<std::string> j;  // outlives the world, which still calls hooks as it ends
  World w;
  auto& o = w.createObject("a");
  o.setActive(false);
  auto& r = o.addComponent<Recorder>(j, "a");
  w.step(0.016);
  EXPECT_TRUE(j.empty());
  o.setActive(true);
  w.step(0.016);
  EXPECT_EQ(only(j, "a."), (std::vector<std::string>{"a.awake", "a.onEnable", "a.start",
                                                     "a.fixedUpdate", "a.update", "a.lateUpdate"}));
  r.setEnabled(false);
  r.setEnabled(true);
  EXPECT_EQ(j.back(), "a.onEnable");
}

TEST(ComponentLifecycle, ObjectsMadeDuringAFrameJoinTheNextOne) {
  std::vector<std::string> j;  // outlives the world, which still calls hooks as it ends
  World w;
  auto& spawner = w.createObject("s").addComponent<Recorder>(j, "s");
  bool spawned = false;
  spawner.onUpdate = [&] {
    if (spawned) return;
    spawned = true;
    w.createObject("n").addComponent<Recorder>(j, "n");
  };
  w.step(1.0 / 60);
  EXPECT_EQ(only(j, "n."), (std::vector<std::string>{"n.awake", "n.onEnable"}));
  w.step(1.0 / 60);
  EXPECT_EQ(only(j, "n."), (std::vector<std::string>{"n.awake", "n.onEnable", "n.start",
                                                     "n.fixedUpdate", "n.update", "n.lateUpdate"}));
}

TEST(ComponentLifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  std::vector<std::string> j;  // outlives the world, which still calls hooks as it ends
  World w;
  auto& a = w.createObject("a");
  auto& ra = a.addComponent<Recorder>(j, "a");
  auto& b = w.createObject("b");
  b.addComponent<Recorder>(j, "b");
  auto& bChild = w.createObject("bc", &b.transform());
  bChild.addComponent<Recorder>(j, "bc");
  w.step(1.0 / 60);
  j.clear();
  // a destroys b (and so its child) during its update; b must not update after that.
  ra.onUpdate = [&] { w.destroy(b); };
  w.step(1.0 / 60);
  // Fixed steps came before a's update; nothing of b runs after it was destroyed.
  EXPECT_EQ(only(j, "b"),
            (std::vector<std::string>{"b.fixedUpdate", "bc.fixedUpdate", "b.onDisable",
                                      "bc.onDisable", "b.onDestroy", "bc.onDestroy"}));
  EXPECT_EQ(w.find("b"), nullptr);
  EXPECT_EQ(w.find("bc"), nullptr);
  EXPECT_EQ(w.objectCount(), 1u);
}

TEST(ComponentLifecycle, PauseReachesActiveObjectsOnly) {
  std::vector<std::string> j;  // outlives the world, which still calls hooks as it ends
  World w;
  w.createObject("a").addComponent<Recorder>(j, "a");
  auto& b = w.createObject("b");
  b.addComponent<Recorder>(j, "b");
  b.setActive(false);
  j.clear();
  w.applicationPause(true);
  w.applicationPause(false);
  EXPECT_EQ(j, (std::vector<std::string>{"a.pause", "a.resume"}));
}

TEST(ComponentLifecycle, WorldTeardownDestroysEverything) {
  std::vector<std::string> j;
  {
    World w;
    w.createObject("a").addComponent<Recorder>(j, "a");
    w.step(0.016);
    j.clear();
  }
  EXPECT_EQ(j, (std::vector<std::string>{"a.onDisable", "a.onDestroy"}));
}

TEST(ComponentLifecycle, FixedStepsFollowGameTime) {
  std::vector<std::string> j;  // outlives the world, which still calls hooks as it ends
  World w;
  w.createObject("a").addComponent<Recorder>(j, "a");
  w.time().fixedDeltaTime = 0.02;
  w.step(0.05);  // 2 steps, 0.01 left over
  w.step(0.01);  // 1 more
  w.time().timeScale = 0;
  w.step(0.5);  // none while paused
  EXPECT_EQ(only(j, "a.fixed").size(), 3u);
}
