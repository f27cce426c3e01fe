/*
 * Sends pointer presses, moves and releases through the event system and checks which elements
 * hear of them and in what order. A press is aimed by a raycast at the topmost element under the
 * point and can climb from there to an ancestor that handles it; a drag then stays with the
 * element that took it. Recording elements and click counters write into variables of the test,
 * which reads the whole exchange afterwards. The closing test checks the order in which a walk of
 * the tree visits canvases and elements.
 */
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Button;
using engine::PointerEvent;
using engine::RectTransform;

namespace {

// Writes down every pointer event it receives.
class Recorder : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
 public:
  // The log is borrowed and shared by the recorders of a test, so its lines also show the order of
  // delivery between elements.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void onPointerDown(const PointerEvent&) override { write("down"); }
  void onPointerUp(const PointerEvent&) override { write("up"); }
  void onPointerClick(const PointerEvent&) override { write("click"); }
  void onBeginDrag(const PointerEvent& e) override { write("begin", e.delta); }
  void onDrag(const PointerEvent& e) override { write("drag", e.delta); }
  // Logs the whole way from the press to the release, where begin and drag log the step since the
  // previous event.
  void onEndDrag(const PointerEvent& e) override { write("end", e.position - e.pressPosition); }

 private:
  // Down, up and click are logged without the vector. The casts drop fractions, so the expected
  // lines hold whole pixels.
  void write(const char* what, glm::vec2 v = {0, 0}) {
    std::ostringstream line;
    line << gameObject().name() << ' ' << what;
    if (std::string_view(what) != "down" && std::string_view(what) != "up" &&
        std::string_view(what) != "click")
      line << ' ' << int(v.x) << ',' << int(v.y);
    log_->push_back(line.str());
  }
  std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

// Screen 1920x1080: canvas units are pixels, the centre is (960, 540).
class UiEvents : public ::testing::Test {
 protected:
  RectTransform& recorded(const std::string& name, glm::vec2 pos, glm::vec2 size,
                          engine::Transform* parent = nullptr) {
    RectTransform& r = ui.element(name, pos, size, parent);
    r.gameObject().addComponent<Recorder>(&log);
    return r;
  }
  // The listener keeps the pointer, so the counter must live as long as the button can still be
  // clicked.
  Button& button(const std::string& name, glm::vec2 pos, int* clicks) {
    RectTransform& r = ui.element(name, pos, {100, 100});
    Button& b = r.gameObject().addComponent<Button>();
    b.addListener([clicks] { ++*clicks; });
    return b;
  }
  uitest::UiWorld ui;
  Log log;
};

}  // namespace

TEST_F(UiEvents, ADragGoesDownBeginsPastTheThresholdDragsWithDeltasAndEnds) {
  recorded("pad", {0, 0}, {400, 400});
  ui.events.pointerDown(3, {960, 540});
  ui.events.pointerMove(3, {964, 540});  // under the 10-pixel threshold
  EXPECT_EQ(log, (Log{"pad down"}));
  // Now 15 pixels from the press, past the threshold. One move gives both a begin and a first
  // drag, each with the step since the last move, 975 - 964 = 11, so the pixels moved below the
  // threshold are not made up for.
  ui.events.pointerMove(3, {975, 540});
  ui.events.pointerMove(3, {975, 560});
  ui.events.pointerMove(3, {1400, 560});  // off the element: the drag stays with it
  // Up comes before end, and end holds 1400 - 960 = 440 and 560 - 540 = 20. The release is off the
  // pad, so there is no click.
  ui.events.pointerUp(3, {1400, 560});
  EXPECT_EQ(log, (Log{"pad down", "pad begin 11,0", "pad drag 11,0", "pad drag 0,20",
                      "pad drag 425,0", "pad up", "pad end 440,20"}));
  EXPECT_FALSE(ui.events.isPointerDown(3));
}

TEST_F(UiEvents, APressAndReleaseOverAButtonClicksItOnce) {
  int clicks = 0, other = 0;
  Button& b = button("ok", {0, 0}, &clicks);
  button("cancel", {300, 0}, &other);
  ui.events.pointerDown(0, {960, 540});
  EXPECT_TRUE(b.pressed());
  // About 28 pixels from the press, but still inside the button, which spans 910 to 1010 in x and
  // 490 to 590 in y, so it clicks.
  ui.events.pointerUp(0, {980, 560});
  EXPECT_FALSE(b.pressed());
  EXPECT_EQ(clicks, 1);

  ui.events.pointerDown(0, {960, 540});  // released elsewhere: no click
  // This is the centre of "cancel": a click needs press and release on the same button, so neither
  // counts one.
  ui.events.pointerUp(0, {1260, 540});
  ui.events.pointerDown(0, {960, 540});
  ui.events.pointerUp(0, {100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(other, 0);

  // A label over the button passes the press up to it.
  auto& label = ui.w.createObject("label", &b.transform()).addComponent<engine::Text>();
  label.gameObject().addComponent<RectTransform>().sizeDelta = {50, 20};
  // The raycast answers with the label itself, not with the button that will take the press.
  ASSERT_EQ(ui.events.raycast({960, 540}), &label.gameObject());
  ui.tap({960, 540});
  EXPECT_EQ(clicks, 2);

  // Being not interactable and being disabled are tried one at a time, so each has to stop the
  // click by itself.
  b.interactable = false;
  ui.tap({960, 540});
  b.interactable = true;
  b.setEnabled(false);
  ui.tap({960, 540});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, HiddenInactiveAndBlockedElementsLetTheRayThroughOrSwallowIt) {
  int back = 0, front = 0;
  button("back", {0, 0}, &back);
  Button& f = button("front", {0, 0}, &front);
  auto* image = f.gameObject().getComponent<engine::Image>();
  ui.tap({960, 540});
  EXPECT_EQ(front, 1);

  // Three ways to take the front button out of the ray's path, each leaving the tap to the one
  // behind: inactive object, image that is no target, group that does not block. The first two are
  // undone before the next is tried, so that each is tested alone.
  f.gameObject().setActive(false);
  ui.tap({960, 540});
  f.gameObject().setActive(true);
  image->raycastTarget = false;
  ui.tap({960, 540});
  image->raycastTarget = true;
  auto& group = f.gameObject().addComponent<engine::CanvasGroup>();
  group.blocksRaycasts = false;
  ui.tap({960, 540});
  EXPECT_EQ(back, 3);
  EXPECT_EQ(front, 1);

  // Not interactable: it still catches the press, and nobody gets it.
  group.blocksRaycasts = true;
  group.interactable = false;
  ui.tap({960, 540});
  // The answer is null, as if nothing were hit, although a button that could take the press lies
  // right behind.
  EXPECT_EQ(ui.events.raycast({960, 540}), nullptr);
  EXPECT_EQ(back, 3);
  EXPECT_EQ(front, 1);
}

TEST_F(UiEvents, TheTopmostOfOverlappingElementsAndCanvasesGetsThePress) {
  RectTransform& a = recorded("a", {0, 0}, {200, 200});
  recorded("b", {50, 0}, {200, 200});
  recorded("child", {0, 0}, {50, 50}, &a.transform());
  // In x, a spans 860 to 1060, b 910 to 1110 and the child 935 to 985, so 1040 meets a and b but
  // not the child.
  ui.tap({1040, 540});  // a and b overlap: b is the later sibling
  a.transform().setAsLastSibling();
  ui.tap({1040, 540});
  ui.tap({960, 540});  // a child draws over its parent
  EXPECT_EQ(log, (Log{"b down", "b up", "b click", "a down", "a up", "a click", "child down",
                      "child up", "child click"}));

  // A canvas with a higher sort order is on top, though made first... or last.
  log.clear();
  engine::GameObject& top = ui.w.createObject("overlay");
  top.addComponent<RectTransform>();
  auto& overlay = top.addComponent<engine::Canvas>();
  overlay.sortOrder = -1;
  recorded("popup", {0, 0}, {100, 100}, &top.transform());
  // The same point is tapped twice and only the sort order changes between the taps, from below
  // the main canvas to above it.
  ui.tap({960, 540});
  overlay.sortOrder = 1;
  ui.tap({960, 540});
  EXPECT_EQ(
      log, (Log{"child down", "child up", "child click", "popup down", "popup up", "popup click"}));
}

TEST_F(UiEvents, ADragTakenByAParentReleasesThePressedButtonWithoutAClick) {
  RectTransform& surface = recorded("surface", {0, 0}, {800, 800});
  int clicks = 0;
  RectTransform& r = ui.element("jump", {0, 0}, {100, 100}, &surface.transform());
  Button& b = r.gameObject().addComponent<Button>();
  b.addListener([&] { ++clicks; });
  ui.events.pointerDown(1, {960, 540});
  EXPECT_TRUE(b.pressed());
  // 60 pixels is past the threshold and the button takes no drags, so the surface behind it in the
  // hierarchy gets this one.
  ui.events.pointerMove(1, {960, 600});
  EXPECT_FALSE(b.pressed());
  // Back over the button where the press began, yet no click follows, since the drag has already
  // ended the press.
  ui.events.pointerUp(1, {960, 540});
  EXPECT_EQ(clicks, 0);
  // The surface logs no down or up because the press was the button's. Its end reads 0,0 as the
  // release is at the press position.
  EXPECT_EQ(log, (Log{"surface begin 0,60", "surface drag 0,60", "surface end 0,0"}));
}

TEST_F(UiEvents, PointersAreTrackedApartAndForgetDestroyedTargets) {
  RectTransform& left = recorded("left", {-500, 0}, {200, 200});
  recorded("right", {500, 0}, {200, 200});
  ui.events.pointerDown(0, {460, 540});
  ui.events.pointerDown(1, {1460, 540});
  ui.events.pointerMove(1, {1460, 570});
  ui.events.pointerMove(0, {430, 540});
  // The pointers are let go in the order of their ids, each at its last position, so left finishes
  // first although right began dragging first.
  ui.events.releaseAll();
  // Released over the element that had both the press and the drag: that still clicks.
  EXPECT_EQ(log, (Log{"left down", "right down", "right begin 0,30", "right drag 0,30",
                      "left begin -30,0", "left drag -30,0", "left up", "left click",
                      "left end -30,0", "right up", "right click", "right end 0,30"}));

  log.clear();
  ui.events.pointerDown(0, {460, 540});
  ui.w.destroy(left.gameObject());
  // After this step the target is gone while pointer 0 is still down; the move and the release
  // must then find no receiver and log nothing.
  ui.w.step(0.016);
  ui.events.pointerMove(0, {400, 540});
  ui.events.pointerUp(0, {400, 540});
  EXPECT_EQ(log, (Log{"left down"}));
}

TEST(UiTree, WalksCanvasesAndElementsInDrawingOrder) {
  uitest::UiWorld ui;
  ui.canvas->gameObject().setName("main");
  RectTransform& a = ui.element("a", {0, 0}, {10, 10});
  ui.element("a1", {0, 0}, {10, 10}, &a.transform());
  ui.element("a2", {0, 0}, {10, 10}, &a.transform());
  ui.element("hidden", {0, 0}, {10, 10}).gameObject().setActive(false);
  ui.element("b", {0, 0}, {10, 10});
  engine::GameObject& under = ui.w.createObject("under");
  under.addComponent<RectTransform>();
  under.addComponent<engine::Canvas>().sortOrder = -5;
  std::vector<std::string> order;
  engine::UiTree::walk(ui.w, [&](RectTransform& r) {
    order.push_back(r.gameObject().name());
    return r.gameObject().name() != "b";
  });
  // "under" was made last but comes first for its sort order of -5. Parents come before their
  // children, siblings in the order they were made, and the inactive element is left out.
  EXPECT_EQ(order, (std::vector<std::string>{"under", "main", "a", "a1", "a2", "b"}));
}
