/*
 * Checks the parsing of the scene decorations from one valid document and from copies of it with a
 * single edit each. The valid text must give the expected values. Each broken copy must be refused
 * with an error that starts with the file name and names the entry at fault, while the output
 * object keeps its earlier values.
 */
#include "game/scene/SceneDecorations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases below search this text for exact fragments, spaces and line break included, so a
// change of layout here has to be repeated there.
constexpr const char* kGood = R"({
  "portalSpin": {"axis": [0, 1, 0], "speed": 60},
  "eggSpin": {"axis": [0.25, 1, 0], "speed": -40},
  "waterScroll": {"moveSpeed": [0.1, 0.0], "deep": [0.1, 0.4, 0.8], "crest": [0.9, 0.9, 1]},
  "labelsFaceCamera": false
})";

TEST(SceneDecorations, ReadsEveryMemberAndNamesTheEntryAtFault) {
  SceneDecorations d;
  std::string error;
  ASSERT_TRUE(SceneDecorations::Parse(kGood, "decorations.json", d, error)) << error;
  EXPECT_EQ(d.portal.speed, 60);
  EXPECT_EQ(d.egg.axis, glm::vec3(0.25f, 1, 0));
  EXPECT_EQ(d.egg.speed, -40);
  EXPECT_EQ(d.waterSpeed, glm::vec2(0.1f, 0));
  EXPECT_EQ(d.waterCrest, glm::vec3(0.9f, 0.9f, 1));
  EXPECT_FALSE(d.labelsFaceCamera);

  struct Case {
    std::string from, to, fault;
  };
  const Case cases[] = {
      {R"("labelsFaceCamera": false)", R"("labelsFaceCamera": 0)", "labelsFaceCamera"},
      {"1]},\n  \"labelsFaceCamera\": false", "1]}", "missing 'labelsFaceCamera'"},
      {R"("speed": 60)", R"("speed": 60, "loop": true)", "portalSpin: unknown member 'loop'"},
      {R"("speed": 60)", R"("speed": "fast")", "portalSpin.speed"},
      {R"("speed": 60)", R"("speed": 1e9)", "portalSpin.speed"},
      {R"([0.25, 1, 0])", R"([0.25, 1])", "eggSpin.axis"},
      {R"("deep": [0.1, 0.4, 0.8])", R"("deep": [0.1, 0.4, 1.5])", "waterScroll.deep"},
      {R"("moveSpeed": [0.1, 0.0])", R"("moveSpeed": [0.1, null])", "waterScroll.moveSpeed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = kGood;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    // Only the first match is replaced. "speed": 60 occurs once, in portalSpin, because eggSpin
    // has -40.
    text.replace(at, c.from.size(), c.to);
    SceneDecorations kept;
    // 7 differs from the document's 60, so a portal entry written before a later member failed
    // would show.
    kept.portal.speed = 7;
    error.clear();
    EXPECT_FALSE(SceneDecorations::Parse(text, "decorations.json", kept, error));
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(error.rfind("decorations.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(kept.portal.speed, 7) << "left as it was";
  }
  // Valid JSON with an array at the root, then text that breaks off in the middle of an object.
  for (const char* text : {"[1, 2]", "{\"portalSpin\""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(SceneDecorations::Parse(text, "decorations.json", d, error));
    EXPECT_EQ(error.rfind("decorations.json: ", 0), 0u) << error;
  }
}

}  // namespace
