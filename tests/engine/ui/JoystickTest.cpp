/*
 * Steers an on-screen stick with simulated pointers and checks its direction, the knob's offset
 * and whether it is held. The fixture builds a stick and knob for each test; the tests then send
 * screen positions in pixels and expect directions as a share of the 50-pixel radius. Later cases
 * mix in resets, a direction set from outside and a second pointer, where the order of the calls
 * decides who steers.
 */
#include "engine/ui/Joystick.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

using engine::Joystick;
using engine::RectTransform;

namespace {

// A stick of radius 100 canvas units at the bottom-left, on a half-size screen (0.5 px/unit):
// its centre is at screen (100, 100) and its radius 50 pixels.
class Joysticks : public ::testing::Test {
 protected:
  void SetUp() override {
    RectTransform& r = ui.element("stick", {200, 200}, {200, 200});
    r.anchorMin = r.anchorMax = {0, 0};
    stick = &r.gameObject().addComponent<Joystick>();
    knob = &ui.element("knob", {0, 0}, {60, 60}, &r.transform());
    // The knob lies over the stick, so it is taken out of hit testing and a press there meets the
    // stick's own image.
    knob->gameObject().getComponent<engine::Image>()->raycastTarget = false;
    stick->handle = knob;
  }
  uitest::UiWorld ui{{960, 540}};
  Joystick* stick = nullptr;
  RectTransform* knob = nullptr;
};

void expectVec(glm::vec2 v, glm::vec2 expected) {
  EXPECT_NEAR(v.x, expected.x, 1e-4);
  EXPECT_NEAR(v.y, expected.y, 1e-4);
}

}  // namespace

TEST_F(Joysticks, PressAndDragSteerWithinTheRadiusAndReleaseCentres) {
  // 25 pixels right of the centre over a radius of 50 is 0.5; the knob moves 0.5 * 100 canvas
  // units.
  ui.events.pointerDown(0, {125, 100});
  expectVec(stick->direction(), {0.5f, 0});
  expectVec(knob->anchoredPosition, {50, 0});
  ui.events.pointerMove(0, {127, 100});  // small moves count: no drag threshold
  expectVec(stick->direction(), {0.54f, 0});
  ui.events.pointerMove(0, {100, 400});  // far above: capped to length 1
  expectVec(stick->direction(), {0, 1});
  expectVec(knob->anchoredPosition, {0, 100});
  // The offset (-40, -30) is exactly 50 pixels long, so it is at the rim and needs no capping.
  ui.events.pointerMove(0, {60, 70});
  expectVec(stick->direction(), {-0.8f, -0.6f});
  EXPECT_TRUE(stick->held());
  ui.events.pointerUp(0, {60, 70});
  EXPECT_FALSE(stick->held());
  expectVec(stick->direction(), {0, 0});
  expectVec(knob->anchoredPosition, {0, 0});
}

TEST_F(Joysticks, ResetReleasesItAndTheOldPointerNoLongerSteers) {
  ui.events.pointerDown(0, {100, 140});
  stick->reset();
  EXPECT_FALSE(stick->held());
  expectVec(stick->direction(), {0, 0});
  // Pointer 0 has not been lifted; 40 pixels right would read 0.8 if it still steered.
  ui.events.pointerMove(0, {140, 100});
  expectVec(stick->direction(), {0, 0});
  ui.events.pointerUp(0, {140, 100});
  ui.events.pointerDown(1, {100, 125});
  EXPECT_TRUE(stick->held());
  expectVec(stick->direction(), {0, 0.5f});
}

TEST_F(Joysticks, KeysSteerOnlyWhileNoFingerHoldsItAndResetLetsGo) {
  // (3, 4) has length 5, so it becomes (0.6, 0.8) and the knob goes to (60, 80).
  stick->setExternalDirection({3, 4});  // capped to length 1
  EXPECT_NEAR(glm::length(stick->direction()), 1.0f, 1e-5);
  EXPECT_FALSE(stick->held());
  expectVec(knob->anchoredPosition, {60, 80});
  ui.events.pointerDown(0, {125, 100});  // a finger takes over...
  stick->setExternalDirection({0, -1});  // ...and keys no longer steer
  expectVec(stick->direction(), {0.5f, 0});
  ui.events.pointerUp(0, {125, 100});
  stick->setExternalDirection({0, 0.5f});
  expectVec(stick->direction(), {0, 0.5f});
  stick->reset();
  EXPECT_EQ(stick->direction(), glm::vec2(0.0f));
}

TEST_F(Joysticks, ASecondFingerCannotTakeItAndTheDeadZoneReadsZero) {
  stick->deadZone = 0.2f;
  stick->handleRange = 0.5f;
  // 5 / 50 is 0.1, below the dead zone of 0.2.
  ui.events.pointerDown(0, {105, 100});
  expectVec(stick->direction(), {0, 0});
  ui.events.pointerDown(1, {100, 140});
  ui.events.pointerMove(1, {100, 60});
  expectVec(stick->direction(), {0, 0});
  // 30 / 50 stays 0.6, not rescaled for the dead zone; handleRange shortens only the knob's
  // travel, to 0.6 * 100 * 0.5 = 30.
  ui.events.pointerMove(0, {130, 100});
  expectVec(stick->direction(), {0.6f, 0});
  expectVec(knob->anchoredPosition, {30, 0});
  ui.events.pointerUp(1, {100, 60});
  EXPECT_TRUE(stick->held());
  stick->gameObject().setActive(false);  // hidden controls let go
  EXPECT_FALSE(stick->held());
}
