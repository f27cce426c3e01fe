// The scene renderer drawing off screen: two translucent boxes side by side, without the faces
// where they meet, look like the one box they fill; with those faces drawn a seam shows.
#ifdef TIDE_HAVE_DESKTOP

#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "platform/desktop/DesktopHost.h"
#include "tests/app/OffscreenWindow.h"

namespace {

const glm::vec4 kWater(0.2f, 0.5f, 1.0f, 0.45f);

void addBox(engine::World& w, glm::vec3 at, glm::vec3 size, std::uint8_t hidden) {
  engine::GameObject& o = w.createObject("Box");
  o.transform().setLocalPosition(at);
  auto& shape = o.addComponent<engine::ShapeRenderer>(engine::Shape::Box, size, kWater);
  shape.hiddenFaces = hidden;
}

// A 4 x 2 x 2 box of water seen from the front and a little to the side, so that the plane
// x = 0 through its middle is seen at a slant: as one box, or as its two halves.
std::vector<unsigned char> draw(platform::DesktopHost& host, bool halves, bool hideShared) {
  engine::World w;
  if (halves) {
    addBox(w, {-1, 0, 0}, {2, 2, 2}, hideShared ? engine::kFacePosX : 0);
    addBox(w, {1, 0, 0}, {2, 2, 2}, hideShared ? engine::kFaceNegX : 0);
  } else {
    addBox(w, {0, 0, 0}, {4, 2, 2}, 0);
  }
  platform::ViewPose view;
  view.position = {2.5f, 0.5f, -6.0f};
  view.rotation = glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 1, 0));
  tide_test::DriverCalls driver;
  host.render(w, view, {});
  return host.window().readPixels();
}

// Pixels where two frames differ by more than `tolerance` in some channel.
int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
              int tolerance) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(a[i + c] - b[i + c]) > tolerance) {
        ++n;
        break;
      }
  return n;
}

}  // namespace

TEST(SceneRenderer, TwoBoxesWithoutTheFacesBetweenThemLookLikeOneAndWithThemShowASeam) {
  platform::DesktopHost host;
  std::string error;
  ASSERT_TRUE(tide_test::openOffscreen(host, /*skin=*/false, &error)) << error;
  const auto whole = draw(host, false, false);
  const auto seamless = draw(host, true, true);
  const auto seamed = draw(host, true, false);
  ASSERT_EQ(whole.size(), seamless.size());
  const int seam = differing(whole, seamed, 12);
  const int left = differing(whole, seamless, 12);
  EXPECT_GT(seam, 1000) << "the faces between the halves show: " << seam << " pixels";
  EXPECT_LT(left, seam / 20) << "without them the halves read as the one box: " << left
                             << " pixels";
}

#endif
