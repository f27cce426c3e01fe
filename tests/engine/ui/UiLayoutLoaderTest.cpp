/*
 * Builds user-interface elements from JSON text and checks the objects that result, the layouts
 * that are refused and the wording of the messages. A build takes a world, the text, a name to use
 * in messages and an optional parent, and fills a layout in which elements are then found by name;
 * on failure it returns false and puts the reason in the error string. A binder on top of a
 * finished layout gathers failed lookups so that they can be reported together.
 */
#include "engine/ui/UiLayoutLoader.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Shared by the build test and the binder test, so a renamed element or a moved part affects both.
// Banner is given no size on purpose of the defaults being checked through its child Fill, and
// Knob sits two levels below Stick, so the joystick's handle has to be looked for deeper than the
// direct children.
constexpr const char* kHud = R"({
  "reference": [1920, 1080],
  "elements": [
    {"name": "Screen", "anchor": "Stretch", "canvas": {"sortOrder": 2, "matchWidthOrHeight": 1},
     "children": [
       {"name": "Score", "anchor": "TopLeft", "position": [40, -30], "size": [300, 80],
        "text": {"text": "0", "fontSize": 60, "alignment": "MiddleLeft", "color": "#FFCC00"}},
       {"name": "Banner", "active": false, "group": {"alpha": 0.5},
        "children": [
          {"name": "Fill", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "size": [-20, 0],
           "image": {"sprite": "bar", "type": "Filled", "fillMethod": "Radial360",
                     "fillAmount": 0.25, "color": "#10203040", "raycastTarget": false}}
        ]},
       {"name": "Go", "image": {}, "button": {"interactable": false}},
       {"name": "Stick", "image": {}, "joystick": {"handle": "Knob", "deadZone": 0.1},
        "children": [{"name": "Ring", "children": [{"name": "Knob", "image": {}}]}]}
     ]}
  ]
})";

TEST(UiLayoutLoader, BuildsElementsWithTheirPartsScaledFromTheReference) {
  World world;
  UiLayout layout;
  std::string error;
  // Has to stop the test on failure, as the lines below use what was built.
  ASSERT_TRUE(UiLayoutLoader::build(world, kHud, "content/ui/hud.json", nullptr, layout, error))
      << error;
  ASSERT_EQ(layout.roots().size(), 1u);
  // Screen, Score, Banner, Fill, Go, Stick, Ring and Knob: nested and inactive elements count too,
  // while only Screen is a root.
  ASSERT_EQ(layout.elements().size(), 8u);

  auto* canvas = layout.find<Canvas>("Screen");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->referenceResolution, glm::vec2(1920, 1080));
  EXPECT_EQ(canvas->sortOrder, 2);
  // No event system runs here, so the test sets the screen size itself. With the match factor at 1
  // the scale comes from the height, 720 / 1080 = 2/3.
  canvas->screenSize = {1280, 720};  // two thirds of the reference

  auto* score = layout.find<Text>("Score");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->text, "0");
  EXPECT_EQ(score->fontSize, 60);
  EXPECT_EQ(score->alignment, Text::Alignment::MiddleLeft);
  // The green part of #FFCC00 is 0xCC = 204, and 204 / 255 = 0.8.
  EXPECT_NEAR(score->color.g, 0.8f, 1e-6);
  // Top-left corner pinned 40 right and 30 down of the screen's top-left, at 2/3 scale.
  UiRect r = layout.find<RectTransform>("Score")->screenRect();
  // The preset moves the pivot to the top-left corner along with the anchors; with a centred pivot
  // the left edge would lie half a width further left.
  EXPECT_NEAR(r.min.x, 40 * 2.0f / 3, 1e-3);
  EXPECT_NEAR(r.max.y, 720 - 30 * 2.0f / 3, 1e-3);
  EXPECT_NEAR(r.size().x, 200, 1e-3);

  GameObject* banner = layout.find("Banner");
  ASSERT_NE(banner, nullptr);
  // Found by name although it is inactive.
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_FLOAT_EQ(banner->getComponent<CanvasGroup>()->alpha(), 0.5f);
  auto* fill = layout.find<Image>("Fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->type, Image::Type::Filled);
  EXPECT_EQ(fill->fillMethod, Image::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
  EXPECT_FALSE(fill->raycastTarget);
  // The fourth pair of digits in #10203040 is the alpha, 0x40 = 64.
  EXPECT_NEAR(fill->color.a, 64 / 255.0f, 1e-6);
  // Stretched over the lower half of the default 100 x 100 banner, 20 narrower.
  EXPECT_EQ(layout.find<RectTransform>("Fill")->size(), glm::vec2(80, 50));
  EXPECT_EQ(&layout.find("Fill")->transform().parent()->gameObject(), banner);

  auto* go = layout.find<Button>("Go");
  ASSERT_NE(go, nullptr);
  EXPECT_FALSE(go->interactable);
  auto* stick = layout.find<Joystick>("Stick");
  ASSERT_NE(stick, nullptr);
  // The handle was given as a name in the JSON and is a pointer to that element's rectangle after
  // the build.
  EXPECT_EQ(stick->handle, layout.find<RectTransform>("Knob"));
  EXPECT_FLOAT_EQ(stick->deadZone, 0.1f);
}

TEST(UiLayoutLoader, BuildsUnderAParentCanvasWithTheSameReference) {
  World world;
  GameObject& root = world.createObject("Canvas");
  root.addComponent<RectTransform>();
  // Left at its default reference resolution, which the layouts below have to match: 1920 x 1080,
  // as the error message further down shows.
  root.addComponent<Canvas>();
  UiLayout layout;
  std::string error;
  const char* text = R"({"reference": [1920, 1080], "elements": [{"name": "A"}, {"name": "B"}]})";
  ASSERT_TRUE(UiLayoutLoader::build(world, text, "a.json", &root.transform(), layout, error))
      << error;
  ASSERT_EQ(root.transform().childCount(), 2);
  // Elements are attached directly to the given parent, in the order of the JSON array.
  EXPECT_EQ(root.transform().child(1)->gameObject().name(), "B");

  UiLayout other;
  const char* small = R"({"reference": [1280, 720], "elements": [{"name": "C"}]})";
  // Sizes made for another reference would come out wrong under this canvas, so the build is
  // refused, and the parent keeps just the two children from before.
  EXPECT_FALSE(UiLayoutLoader::build(world, small, "b.json", &root.transform(), other, error));
  EXPECT_EQ(error, "b.json: reference: made for 1280 x 720 but the canvas is 1920 x 1080");
  EXPECT_EQ(root.transform().childCount(), 2);
}

// A layout text with one fault and the exact message expected for it. A null message means that
// only the start of the error is compared.
struct Broken {
  const char* text;
  const char* message;
};

// Messages give the file name, then the path to the fault with indices counted from 0, then the
// fault itself. The path ends at the member when its value is wrong, as in elements[0].size, but
// at the element when a member is missing, unknown or in conflict with another.
TEST(UiLayoutLoader, RefusesABrokenLayoutNamingFileElementAndFault) {
  const Broken cases[] = {
      {"{", nullptr},  // not JSON; the parser's own words follow
      {R"([])", "x.json: an object is needed, found an array"},
      {R"({"elements": []})", "x.json: missing 'reference'"},
      {R"({"reference": [0, 1080], "elements": []})",
       "x.json: reference: must be positive, found 0 x 1080"},
      {R"({"reference": [1920, 1080], "elements": [], "extra": 1})",
       "x.json: unknown member 'extra'"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "children": [{"size": [1, 1]}]}]})",
       "x.json: elements[0].children[0]: missing 'name'"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A"}, {"name": "A"}]})",
       "x.json: elements[1].name: 'A' is used twice"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "colour": "#fff"}]})",
       "x.json: elements[0]: unknown member 'colour'"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "anchorMin": [0.2, 1.5]}]})",
       "x.json: elements[0].anchorMin: must lie in [0, 1], found [0.2, 1.5]"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "anchorMin": [0.6, 0], "anchorMax": [0.4, 1]}]})",
       "x.json: elements[0]: 'anchorMin' lies beyond 'anchorMax'"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "anchor": "Stretch", "anchorMax": [1, 1]}]})",
       "x.json: elements[0]: give either 'anchor' or 'anchorMin'/'anchorMax', not both"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "anchor": "Middle"}]})",
       "x.json: elements[0].anchor: \"Middle\" is not a preset"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "size": [10]}]})",
       "x.json: elements[0].size: [x, y] is needed, found an array of 1"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "text": {"fontSize": 0}}]})",
       "x.json: elements[0].text.fontSize: must be above 0, found 0"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "text": {"alignment": "Middle"}}]})",
       "x.json: elements[0].text.alignment: \"Middle\" is not one of UpperLeft, UpperCenter, "
       "UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "image": {"color": "#12345"}}]})",
       "x.json: elements[0].image.color: \"#RRGGBB\" or \"#RRGGBBAA\" is needed, found \"#12345\""},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "image": {"fillAmount": 2}}]})",
       "x.json: elements[0].image.fillAmount: must lie in [0, 1], found 2"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "image": {}, "text": {}}]})",
       "x.json: elements[0]: an element holds either 'image' or 'text', not both"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "group": {"alpha": "1"}}]})",
       "x.json: elements[0].group.alpha: a number is needed, found a text"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "children": [{"name": "B", "canvas": {}}]}]})",
       "x.json: elements[0].children[0].canvas: is only for top-level elements"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "active": 1}]})",
       "x.json: elements[0].active: true or false is needed, found a number"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "K"}, {"name": "A", "joystick": {"handle": "K"}}]})",
       "x.json: elements[1].joystick: 'handle' names 'K', which is not inside this element"},
      {R"({"reference": [1920, 1080], "elements": [{"name": "A", "button": {"onClick": "x"}}]})",
       "x.json: elements[0].button: unknown member 'onClick'"},
  };
  for (const auto& c : cases) {
    // A new world and layout for each case, so the checks for emptiness below speak of that case
    // alone.
    World world;
    UiLayout layout;
    std::string error;
    EXPECT_FALSE(UiLayoutLoader::build(world, c.text, "x.json", nullptr, layout, error)) << c.text;
    // rfind with position 0 can match only at the very start, which makes it a prefix test; the
    // parser's own wording may change freely.
    if (c.message)
      EXPECT_EQ(error, c.message);
    else
      EXPECT_EQ(error.rfind("x.json: not valid JSON: ", 0), 0u) << error;
    // Holds even when the fault comes after good elements, as with the second "A" in the duplicate
    // case.
    EXPECT_EQ(world.objectCount(), 0u) << "a refused layout builds nothing: " << c.text;
    EXPECT_TRUE(layout.elements().empty());
  }
}

TEST(UiLayoutLoader, RefusesNestingDeeperThanItsLimit) {
  std::string inner = R"({"name": "E0"})";
  // E0 alone is one level and each pass wraps one more around it, so kMaxDepth passes give
  // kMaxDepth + 1 levels, just one too many. The names differ because a repeated name would be
  // refused as well.
  for (int i = 1; i <= UiLayoutLoader::kMaxDepth; ++i)
    inner = R"({"name": "E)" + std::to_string(i) + R"(", "children": [)" + inner + "]}";
  World world;
  UiLayout layout;
  std::string error;
  EXPECT_FALSE(UiLayoutLoader::build(world,
                                     R"({"reference": [1920, 1080], "elements": [)" + inner + "]}",
                                     "deep.json", nullptr, layout, error));
  std::string path = "elements[0]";
  // "elements[0]" is already the first level, so one step fewer than kMaxDepth leads to the
  // deepest element allowed, whose children are the fault. The message below spells out 32 and has
  // to change along with the limit.
  for (int i = 1; i < UiLayoutLoader::kMaxDepth; ++i) path += ".children[0]";
  EXPECT_EQ(error, "deep.json: " + path + ".children: elements nest deeper than 32 levels");
}

TEST(UiLayoutLoader, SaysWhenTheFileCannotBeRead) {
  World world;
  UiLayout layout;
  std::string error;
  // The first path is the one to open; the last argument is the name that messages show in its
  // place.
  EXPECT_FALSE(UiLayoutLoader::loadFile(world, "/nonexistent/hud.json", nullptr, layout, error,
                                        "content/ui/hud.json"));
  EXPECT_EQ(error, "content/ui/hud.json: cannot be read");
}

TEST(UiLayoutBinder, NamesTheMissingElementOrPart) {
  World world;
  UiLayout layout;
  std::string error;
  ASSERT_TRUE(UiLayoutLoader::build(world, kHud, "content/ui/hud.json", nullptr, layout, error));
  // The binder keeps going after a failed lookup: it returns null, remembers the fault and stays
  // not ok.
  UiLayoutBinder bind(layout);
  EXPECT_NE(bind.get<Text>("Score", "a Text"), nullptr);
  EXPECT_TRUE(bind.ok());
  // Fill exists but holds an image, so the message names the part it needs, in the words passed
  // here.
  EXPECT_EQ(bind.get<Text>("Fill", "a Text"), nullptr);
  // The element is called "Stick"; lookups go by element name, not by the kind of part it holds.
  EXPECT_EQ(bind.object("Joystick"), nullptr);
  EXPECT_FALSE(bind.ok());
  // One line for each fault in the order of the lookups, with no line break after the last.
  EXPECT_EQ(bind.message(),
            "content/ui/hud.json: element 'Fill': needs a Text\n"
            "content/ui/hud.json: element 'Joystick': missing");
}

}  // namespace
}  // namespace engine
