#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/Stepping.h"

using engine::Component;
using engine::SceneManager;
using engine::World;

namespace {

// Counts awake calls, which tells an object that merely exists from one that has been activated.
class Marker : public Component {
 public:
  explicit Marker(int* awakes) : awakes_(awakes) {}
  void awake() override { ++*awakes_; }

 private:
  int* awakes_;
};

std::vector<SceneManager::Step> makeSteps(int count, const std::string& prefix, int* awakes) {
  std::vector<SceneManager::Step> steps;
  for (int i = 0; i < count; ++i)
    steps.push_back(
        [=](World& w) { w.createObject(prefix + std::to_string(i)).addComponent<Marker>(awakes); });
  return steps;
}

}  // namespace

TEST(SceneManager, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  World w;
  int loadingAwakes = 0, gameAwakes = 0;
  w.scenes().registerScene(0, "Loading",
                           [&](World&) { return makeSteps(1, "loading", &loadingAwakes); });
  w.scenes().registerScene(1, "Game", [&](World&) { return makeSteps(4, "game", &gameAwakes); });
  ASSERT_TRUE(w.scenes().loadScene(0));
  EXPECT_EQ(loadingAwakes, 1);
  auto& keeper = w.createObject("keeper");
  w.dontDestroyOnLoad(keeper);

  auto op = w.scenes().loadSceneAsync(1);
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 8; ++i) {
    w.step(1.0 / 60);
    progress.push_back(op->progress);
  }
  // Building fills the first 0.9 of the progress: one of four steps gives 0.9 / 4 = 0.225, the
  // fourth gives 0.9, and the remaining frames hold there.
  EXPECT_FLOAT_EQ(progress[0], 0.225f);
  EXPECT_FLOAT_EQ(progress[3], 0.9f);
  EXPECT_FLOAT_EQ(progress[7], 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(gameAwakes, 0);  // built but dormant
  ASSERT_NE(w.find("game0"), nullptr);
  EXPECT_FALSE(w.find("game0")->activeInHierarchy());
  // The old scene stays in place for as long as activation is held back.
  EXPECT_NE(w.find("loading0"), nullptr);

  bool completed = false;
  op->completed = [&] { completed = true; };
  op->allowSceneActivation = true;
  w.step(1.0 / 60);
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(gameAwakes, 4);
  EXPECT_EQ(w.scenes().activeSceneIndex(), 1);
  EXPECT_EQ(w.find("loading0"), nullptr);
  EXPECT_NE(w.find("keeper"), nullptr);
}

TEST(SceneManager, UnknownIndexAndOverlappingLoadsAreRefused) {
  World w;
  int awakes = 0;
  w.scenes().registerScene(1, "Game", [&](World&) { return makeSteps(2, "g", &awakes); });
  EXPECT_EQ(w.scenes().loadSceneAsync(7), nullptr);
  EXPECT_TRUE(w.log().contains("not registered"));
  auto op = w.scenes().loadSceneAsync(1);
  EXPECT_EQ(w.scenes().loadSceneAsync(1), nullptr);
  tide_test::stepSeconds(w, 3 * 0.016, 0.016);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(awakes, 2);
}
