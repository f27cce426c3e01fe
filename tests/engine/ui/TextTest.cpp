/*
 * Checks how colour markup splits a string into runs of one colour each, first through the parser
 * with a given base colour, then through a text component that supplies its own colour and can
 * switch the markup off.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Text;
using engine::TextRun;

namespace {
const glm::vec4 kBase{0.2f, 0.2f, 0.2f, 1.0f};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kYellow{1, 1, 0, 1};
}  // namespace

TEST(TextMarkup, ColourTagsCutTheStringIntoRuns) {
  struct Case {
    std::string in;
    std::vector<TextRun> out;
  };
  // Tag and colour names ignore case, and an empty string gives no runs rather than one empty run.
  // A closing tag returns to the enclosing colour, so "c" is yellow again after "b"; the last two
  // digits of #00FF0080 are the alpha, 0x80 = 128 of 255.
  const std::vector<Case> cases = {
      {"plain", {{"plain", kBase}}},
      {"", {}},
      {"You got <color=#FF0000>+5</color> Wins",
       {{"You got ", kBase}, {"+5", kRed}, {" Wins", kBase}}},
      {"<COLOR=Red>up</color>", {{"up", kRed}}},
      {"<color=\"yellow\">a<color=#00FF0080>b</color>c</color>",
       {{"a", kYellow}, {"b", {0, 1, 0, 128 / 255.0f}}, {"c", kYellow}}},
      // Unclosed: the colour runs to the end.
      {"x<color=red>y", {{"x", kBase}, {"y", kRed}}},
      // Not well formed: kept as written.
      {"<color=nope>x</color>", {{"<color=nope>x</color>", kBase}}},
      {"<color=#12345>x", {{"<color=#12345>x", kBase}}},
      {"a </color> b", {{"a </color> b", kBase}}},
      {"1 < 2 <color=red", {{"1 < 2 <color=red", kBase}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Text::parseMarkup(c.in, kBase), c.out);
  }
}

TEST(TextMarkup, TheTextsAlphaReachesColouredRunsAndRichTextCanBeOff) {
  Text t;
  t.text = "<color=#FF0000>+5</color> Wins";
  t.color = {1, 1, 1, 0.5f};
  auto runs = t.runs();
  ASSERT_EQ(runs.size(), 2u);
  // The six-digit tag sets no alpha of its own, so the run shows the text's 0.5.
  EXPECT_EQ(runs[0].color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(t.plainText(), "+5 Wins");
  t.richText = false;
  EXPECT_EQ(t.runs(), (std::vector<TextRun>{{t.text, t.color}}));
  EXPECT_EQ(t.plainText(), t.text);
}
