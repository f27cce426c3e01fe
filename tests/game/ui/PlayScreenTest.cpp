#include "game/ui/PlayScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/gameplay/UiManager.h"
#include "game/ui/PopupUnlockMap.h"
#include "game/ui/TouchInputHandler.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = TIDE_SOURCE_DIR "/content";

TEST(PlayScreen, ShippedLayoutsBuildTheScreenScaledFromTheReference) {
  PlayScreenLayouts layouts;
  std::string error;
  ASSERT_TRUE(PlayScreenLayouts::Load(kContent, layouts, error)) << error;
  // Nothing is registered yet, so the comparison after Build shows that building the screen is
  // what sets the instance.
  EXPECT_EQ(UiManager::instance, nullptr) << "the check leaves no manager behind";

  engine::World world;
  PlayScreen screen;
  ASSERT_TRUE(PlayScreen::Build(world, layouts, screen, error)) << error;
  EXPECT_EQ(UiManager::instance, screen.ui);
  EXPECT_EQ(screen.ui->input, screen.input);
  EXPECT_EQ(screen.ui->popupUnlock, screen.popupUnlock);
  EXPECT_FALSE(screen.popupUnlock->gameObject().activeSelf()) << "screens start closed";

  // On a 1280 x 720 screen everything is two thirds of the reference layout.
  auto* canvas = screen.canvas->getComponent<engine::Canvas>();
  canvas->screenSize = {1280, 720};
  engine::UiRect jump = screen.find("BtnJump")->getComponent<engine::RectTransform>()->screenRect();
  // The button is 200 units wide in the 1920 x 1080 reference, so 133.33 pixels here. Its centre
  // lies 240 units from the right and bottom edges, which becomes 160 pixels: x = 1120, y = 160.
  EXPECT_NEAR(jump.size().x, 200 * 2.0f / 3, 1e-3);
  EXPECT_NEAR(jump.center().x, 1280 - 240 * 2.0f / 3, 1e-3);
  EXPECT_NEAR(jump.center().y, 240 * 2.0f / 3, 1e-3);
  // Drawn in order: the overlay under the controls, the screens over the HUD.
  const auto& order = screen.canvas->transform().children();
  // Fatal on a mismatch, because front() and back() below are undefined on an empty list.
  ASSERT_EQ(order.size(), 10u);
  EXPECT_EQ(order.front()->gameObject().name(), "BlueScreen");
  EXPECT_EQ(order.back()->gameObject().name(), "PopupSetting");
}

TEST(PlayScreen, TouchControlsAnswerTheInputSourceThroughTheLayout) {
  PlayScreenLayouts layouts;
  std::string error;
  ASSERT_TRUE(PlayScreenLayouts::Load(kContent, layouts, error)) << error;
  engine::World world;
  auto& events = world.addSystem<engine::UiEventSystem>(world);
  PlayScreen screen;
  ASSERT_TRUE(PlayScreen::Build(world, layouts, screen, error)) << error;
  // The size arrives after Build, so the built layout has to follow the event system's screen size
  // rather than one fixed while building.
  events.setScreenSize({1280, 720});  // layout units are two thirds of a pixel here
  ASSERT_NE(screen.touch, nullptr);
  engine::InputSource& in = *screen.touch;
  const float k = 2.0f / 3;

  // The stick: pressed 85 units right of its centre, half its radius of 170.
  events.pointerDown(1, glm::vec2(300 + 85, 300) * k);
  // In pixels the stick's centre is (200, 200) and the press lands at (256.67, 200). That offset
  // of 56.67 over a scaled radius of 113.33 gives 0.5.
  EXPECT_NEAR(in.getVector2(engine::InputSource::kMovement).x, 0.5f, 1e-3);
  EXPECT_NEAR(in.getVector2(engine::InputSource::kMovement).y, 0.0f, 1e-3);
  // The jump button, held by a second finger.
  const glm::vec2 jump = glm::vec2(1920 - 240, 240) * k;
  // Finger 1 stays down on the stick meanwhile, so the two controls must track their pointers
  // separately.
  events.pointerDown(2, jump);
  EXPECT_TRUE(in.getBool(engine::InputSource::kJump));
  events.pointerUp(2, jump);
  EXPECT_FALSE(in.getBool(engine::InputSource::kJump));
  // A third finger drags over the right of the screen: the camera turns by what it moved.
  events.pointerDown(3, {900, 500});
  // These positions are plain pixels, not multiplied by k as the layout positions are.
  events.pointerMove(3, {930, 500});
  events.pointerMove(3, {960, 510});
  glm::vec2 look = in.getVector2(engine::InputSource::kCamera);
  // Only the sign is checked, so the camera's scaling can be tuned without breaking this test.
  EXPECT_GT(look.x, 0.0f);
  EXPECT_EQ(in.getVector2(engine::InputSource::kCamera), glm::vec2(0.0f)) << "consumed on read";
  events.pointerUp(3, {960, 510});
  events.pointerUp(1, glm::vec2(385, 300) * k);
  // The stick falls back to zero on release even though the finger never left the spot where it
  // pressed.
  EXPECT_EQ(in.getVector2(engine::InputSource::kMovement), glm::vec2(0.0f));

  // The speed button lies over the drag surface and takes the touch.
  EXPECT_EQ(events.raycast(glm::vec2(1920 - 140, 540 + 120) * k), screen.find("BtnSpeed"));
  // Hidden with the controls, none of them answers.
  screen.ui->ShowInput(false);
  // A null result means nothing at all is hit at the jump button's position, so the drag surface
  // must be gone there too, not just the button.
  EXPECT_EQ(events.raycast(jump), nullptr);
}

// One edit to one shipped file: the first occurrence of `from` becomes `to`, and `message` is the
// whole error that Load must then report.
struct Break {
  const char* file;
  const char* from;
  const char* to;
  const char* message;
};

// A file that cannot be opened gives an empty string rather than an error; the caller notices
// because its search text is then not found.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlayScreen, ABrokenLayoutIsRefusedNamingFileElementAndFault) {
  const Break cases[] = {
      {"died.json", R"("image": {"sprite": "button_respawn", "color": "#2D7BE0"}, "button": {},)",
       R"("image": {"sprite": "button_respawn", "color": "#2D7BE0"},)",
       "content/ui/died.json: element 'ButtonRespawn': needs a Button"},
      {"unlock_map.json", R"("name": "PercentText")", R"("name": "Percent")",
       "content/ui/unlock_map.json: element 'PercentText': missing"},
      {"unlock_map.json", R"("type": "Filled",)", "",
       "content/ui/unlock_map.json: element 'Front': must be a Filled image"},
      {"hud.json", R"("fontSize": 64, "alignment": "MiddleRight", "color": "#FFFFFF")",
       R"("fontSize": 64, "alignment": "Right", "color": "#FFFFFF")",
       "content/ui/hud.json: elements[0].children[0].children[0].text.alignment: \"Right\" is "
       "not one of "
       "UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, "
       "LowerCenter, LowerRight"},
      {"rate.json", R"("reference": [1920, 1080])", R"("reference": [1280, 720])",
       "content/ui/rate.json: reference: made for 1280 x 720 but the canvas is 1920 x 1080"},
  };
  const tide_test::TempFolder folder("tide-playscreen");
  const fs::path root = folder / "content";
  for (const Break& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove_all(root);
    fs::create_directories(root / "ui");
    for (const auto& entry : fs::directory_iterator(kContent / "ui"))
      fs::copy_file(entry.path(), root / "ui" / entry.path().filename());
    std::string text = readFile(root / "ui" / c.file);
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << "the shipped layout changed";
    text.replace(at, std::string(c.from).size(), c.to);
    std::ofstream(root / "ui" / c.file) << text;

    PlayScreenLayouts layouts;
    std::string error;
    EXPECT_FALSE(PlayScreenLayouts::Load(root, layouts, error));
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(layouts.files.empty());
  }
  fs::remove(root / "ui" / "rate.json");
  PlayScreenLayouts layouts;
  std::string error;
  EXPECT_FALSE(PlayScreenLayouts::Load(root, layouts, error));
  EXPECT_EQ(error, "content/ui/rate.json: cannot be read");
}

}  // namespace
