/*
 * Checks how a TouchInputHandler turns a jump button, a drag surface and a joystick into named
 * input values. The fixture lays the controls out on a canvas and hands them to the handler. Tests
 * then send pointer events in screen pixels and query the handler by name. Button and stick values
 * last while the finger is down, whereas the camera value adds up movement and is cleared by being
 * read, so the order of reads matters.
 */
#include "game/ui/TouchInputHandler.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ui/MobileButtonHandler.h"
#include "game/ui/UiDragSurface.h"

namespace {

// The touch controls on a 1920 × 1080 screen: joystick bottom left, jump button bottom right,
// the drag surface over the right half behind the button.
class TouchControls : public ::testing::Test {
 protected:
  void SetUp() override {
    events.setScreenSize({1920, 1080});
    auto& canvasObject = world.createObject("Canvas");
    canvasObject.addComponent<engine::RectTransform>();
    canvas = &canvasObject.addComponent<engine::Canvas>();
    // Positions are offsets from the canvas centre at (960, 540). The surface therefore spans x
    // 960 to 1920, the stick is centred at (260, 240) with a radius of 150, and the button at
    // (1710, 190). The surface is created before the button so that the button lies over it and
    // takes the touch where they overlap.
    auto& drag = Element("Drag", {480, 0}, {960, 1080});
    surface = &drag.addComponent<UiDragSurface>();
    auto& stick = Element("Stick", {-700, -300}, {300, 300});
    joystick = &stick.addComponent<engine::Joystick>();
    auto& jump = Element("Jump", {750, -350}, {200, 200});
    button = &jump.addComponent<MobileButtonHandler>();
    button->direction = 1;
    auto& handlerObject = world.createObject("Input");
    input = &handlerObject.addComponent<TouchInputHandler>();
    input->btnJump = button;
    input->dragSurface = surface;
    input->joystick = joystick;
    world.step(1.0 / 60);
  }
  engine::GameObject& Element(const std::string& name, glm::vec2 pos, glm::vec2 size) {
    auto& o = world.createObject(name, &canvas->transform());
    auto& r = o.addComponent<engine::RectTransform>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    // The image gives the element something for pointer events to hit.
    o.addComponent<engine::Image>();
    return o;
  }

  engine::World world;
  engine::UiEventSystem& events = world.addSystem<engine::UiEventSystem>(world);
  engine::Canvas* canvas = nullptr;
  UiDragSurface* surface = nullptr;
  engine::Joystick* joystick = nullptr;
  MobileButtonHandler* button = nullptr;
  TouchInputHandler* input = nullptr;
};

TEST_F(TouchControls, JumpIsHeldWhileTheButtonIsPressed) {
  EXPECT_FALSE(input->getBool("Jump"));
  events.pointerDown(1, {1710, 190});
  EXPECT_TRUE(input->getBool("Jump"));
  EXPECT_TRUE(input->getBool("Jump")) << "reading does not release it";
  // Asked while the button is still held, so one control's state must not leak into another name.
  EXPECT_FALSE(input->getBool("Sprint"));
  events.pointerUp(1, {1710, 190});
  EXPECT_FALSE(input->getBool("Jump"));
}

TEST_F(TouchControls, CameraReadsTheDragSinceTheLastRead) {
  events.pointerDown(2, {1400, 600});
  events.pointerMove(2, {1420, 600});  // past the threshold: the drag begins with these 20
  events.pointerMove(2, {1450, 590});
  // The sum of both moves: 20 + 30 to the right and 10 down. No movement is lost to the drag
  // threshold.
  EXPECT_EQ(input->getVector2("Camera"), glm::vec2(50, -10));
  EXPECT_EQ(input->getVector2("Camera"), glm::vec2(0, 0)) << "consumed on read";
  events.pointerMove(2, {1455, 600});
  events.pointerUp(2, {1455, 600});
  EXPECT_EQ(input->getVector2("Camera"), glm::vec2(5, 10)) << "a release keeps the unread drag";
  events.pointerDown(2, {1500, 600});
  EXPECT_EQ(surface->_frameDelta, glm::vec2(0, 0)) << "a new press starts afresh";
}

TEST_F(TouchControls, MovementIsTheJoysticksDirectionAndResetReleasesEverything) {
  events.pointerDown(3, {260, 240});  // the stick's centre
  events.pointerMove(3, {410, 240});  // one radius to the right
  // 410 - 260 = 150 pixels, a full radius, so the direction has length 1.
  glm::vec2 m = input->getVector2("Movement");
  EXPECT_NEAR(m.x, 1, 1e-4);
  EXPECT_NEAR(m.y, 0, 1e-4);
  // Movement is a vector only; asking for it as a single number gives 0.
  EXPECT_EQ(input->getFloat("Movement"), 0);
  events.pointerDown(1, {1710, 190});
  surface->_frameDelta = {4, 4};
  // Stick and button are both still pressed and an unread drag is pending, so the reset has all
  // three to clear without any pointer being released.
  input->reset();
  EXPECT_EQ(input->getVector2("Movement"), glm::vec2(0, 0));
  EXPECT_FALSE(input->getBool("Jump"));
  EXPECT_EQ(input->getVector2("Camera"), glm::vec2(0, 0));
}

}  // namespace
