// Scene labels (signs, a pad's count) give way to the HUD: one mostly under a control fades out.
#ifdef TIDE_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/FrameRenderer.h"

namespace {

using Drawn = platform::UiRenderer::Drawn;

Drawn element(glm::vec2 min, glm::vec2 max, float alpha = 1) {
  return Drawn{nullptr, false, {min, max}, alpha, 0};
}

TEST(SceneLabels, GiveWayOnlyToTheControlsTheyWouldLieUnder) {
  const glm::vec2 window(1280, 720);
  const engine::UiRect plate{{1000, 180}, {1200, 220}};  // 200 x 40
  struct Case {
    const char* what;
    std::vector<Drawn> hud;
    bool under;
  };
  const Case cases[] = {
      {"no HUD", {}, false},
      {"a button over half of it", {element({1040, 170}, {1190, 320})}, true},
      {"a button just touching its corner", {element({1180, 210}, {1300, 330})}, false},
      {"a fifth of it under a counter", {element({1160, 150}, {1240, 250})}, true},
      {"a faint overlay", {element({1000, 100}, {1250, 300}, 0.1f)}, false},
      {"a backdrop over the whole window", {element({0, 0}, {1280, 720})}, false},
      {"a panel of a third of the window", {element({600, 0}, {1280, 460})}, false},
      {"beside it and above",
       {element({800, 180}, {990, 220}), element({1000, 100}, {1200, 170})},
       false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::FrameRenderer::underHud(plate, c.hud, window), c.under) << c.what;
  EXPECT_FALSE(
      platform::FrameRenderer::underHud({{10, 10}, {10, 30}}, {element({0, 0}, {50, 50})}, window))
      << "an empty plate";
}

}  // namespace

#endif
