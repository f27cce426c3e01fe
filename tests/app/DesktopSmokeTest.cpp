// Starts the game in an off-screen GL window (SDL's offscreen driver, no display needed), draws
// the loading screen and then the game scene, saves both and checks that they show something.
#ifdef TIDE_HAVE_DESKTOP

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/GameApp.h"
#include "engine/ui/UiEventSystem.h"
#include "platform/desktop/DesktopHost.h"
#include "tests/app/OffscreenWindow.h"
#include "tests/support/TempFolder.h"

namespace {

// Share of pixels that differ from the most common colour: 0 for a blank frame.
double busyShare(const std::vector<unsigned char>& rgb) {
  std::map<unsigned, int> counts;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3 * 7)  // a sample is enough
    ++counts[(rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]];
  int total = 0, top = 0;
  for (auto& [c, n] : counts) {
    total += n;
    top = std::max(top, n);
  }
  return total ? 1.0 - static_cast<double>(top) / total : 0.0;
}

}  // namespace

TEST(DesktopSmoke, DrawsTheLoadingScreenThenTheGameWithItsHud) {
  const std::string out = std::string(TIDE_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(out);
  tide_test::TempFolder data("tide-smoke");

  CommandLine cl;
  cl.contentDir = tide_test::contentDir();
  cl.dataDir = data.path().string();
  GameApp app(cl);
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;

  platform::DesktopHost host;
  ASSERT_TRUE(tide_test::openOffscreen(host, /*skin=*/true, &error)) << error;
  engine::World& w = app.world();
  auto frame = [&] {
    if (auto* ui = w.system<engine::UiEventSystem>()) ui->setScreenSize({1280, 720});
    app.step(1.0 / 60);
    tide_test::DriverCalls driver;
    host.render(w, platform::cameraView(w), {});
  };

  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(w.scenes().activeSceneIndex(), 0);
  EXPECT_GE(host.ui().drawnElements(), 4) << "loading screen: background, bar and texts";
  EXPECT_GT(busyShare(host.window().readPixels()), 0.05);
  EXPECT_TRUE(host.window().savePng(out + "/loading.png", &error)) << error;

  for (int i = 0; i < 60 * 30 && w.scenes().activeSceneIndex() != 1; ++i) frame();
  ASSERT_EQ(w.scenes().activeSceneIndex(), 1) << "the game scene never activated";
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_GT(host.scene().drawnShapes(), 50) << "maps, characters and waves";
  EXPECT_GE(host.ui().drawnElements(), 10) << "the HUD";
  EXPECT_GT(busyShare(host.window().readPixels()), 0.2);
  EXPECT_TRUE(host.window().savePng(out + "/game.png", &error)) << error;
  app.quit();
}

#endif
