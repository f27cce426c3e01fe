// The UI skin is read by the desktop front end only.
#ifdef TIDE_HAVE_DESKTOP
#include "platform/desktop/UiSkin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/PetData.h"
#include "game/ui/PetIcon.h"

namespace {

const std::string kContent = std::string(TIDE_SOURCE_DIR) + "/content";

// An unreadable file gives an empty string instead of an error, so it adds no names to the set
// built below.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every sprite the game can put on screen: the layouts', the maps' race-bar icons and the parts
// of a drawn pet.
std::set<std::string> spritesInUse() {
  std::set<std::string> names;
  // Group 1 is the quoted value after a "sprite" or "icon" key, so "icon": "flag" yields flag.
  // Empty values do not match, since at least one character is needed between the quotes.
  const std::regex sprite(R"re("(?:sprite|icon)":\s*"([^"]+)")re");
  auto collect = [&](const std::string& text) {
    // The iterator refers into the text, which therefore has to live through the loop; the
    // temporary from read() does, as it lasts until the call to collect ends.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), sprite);
         it != std::sregex_iterator(); ++it)
      names.insert((*it)[1]);
  };
  // The skin itself is skipped: its "icon" members name its own drawings, not sprites that a
  // layout asks for.
  for (const auto& f : std::filesystem::directory_iterator(kContent + "/ui"))
    if (f.path().extension() == ".json" && f.path().filename() != "skin.json")
      collect(read(f.path()));
  collect(read(kContent + "/scene/maps.json"));
  engine::World world;
  auto& o = world.createObject("Icon");
  o.addComponent<engine::RectTransform>();
  auto& image = o.addComponent<engine::Image>();
  PetData pet;
  // Two ear shapes times two body shapes make four pets, each with a tail, so the parts of each
  // combination end up in the set.
  for (auto ears : {PetTemplate::Ears::Pointy, PetTemplate::Ears::Round}) {
    for (auto body : {PetTemplate::Body::Box, PetTemplate::Body::Capsule}) {
      pet.petTemplate.ears = ears;
      pet.petTemplate.body = body;
      pet.petTemplate.tail = true;
      PetIcon::Show(image, &pet);
      // The drawn parts are children of the image's object. The same image is reused for all four
      // pets, so a part counts only while its object is active.
      for (engine::Transform* t : o.transform().children())
        if (auto* part = t->gameObject().getComponent<engine::Image>();
            part && t->gameObject().activeSelf())
          names.insert(part->sprite);
    }
  }
  return names;
}

TEST(UiSkin, TheShippedSkinDressesEverySpriteTheGameShows) {
  platform::UiSkin skin;
  std::string error;
  ASSERT_TRUE(skin.load(kContent + "/ui/skin.json", &error)) << error;
  const std::set<std::string> names = spritesInUse();
  // The loop below would pass on an empty set, so this bound catches a pattern or a folder that no
  // longer yields names.
  EXPECT_GT(names.size(), 40u);
  for (const std::string& name : names)
    EXPECT_NE(skin.find(name), nullptr) << name << " has no entry";
}

TEST(UiSkin, AnExactEntryBeatsTheLongestMatchingPrefix) {
  platform::UiSkin skin;
  std::string error;
  ASSERT_TRUE(skin.parse(R"({"sprites": {
      "button_*": {"radius": 1}, "button_big_*": {"radius": 2}, "button_big_red": {"radius": 3}}})",
                         "skin", &error))
      << error;
  const struct {
    const char* sprite;
    float radius;  // 0: no entry
  } cases[] = {{"button_ok", 1}, {"button_big_blue", 2}, {"button_big_red", 3},
               {"button_", 1},   {"buttonx", 0},         {"", 0},
               {"panel", 0}};
  // "button_big_blue" fits both patterns and takes the longer one's radius 2, while
  // "button_big_red" has its own entry and gets 3. "button_" still fits "button_*" with nothing
  // left for the star, but "buttonx" lacks the underscore and finds nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sprite);
    const platform::UiSkin::Style* s = skin.find(c.sprite);
    if (c.radius == 0) {
      EXPECT_EQ(s, nullptr);
    } else {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->radius, c.radius);
    }
  }
}

TEST(UiSkin, AnEntryTakesItsStyleAndOverridesIt) {
  platform::UiSkin skin;
  std::string error;
  // Entry b shows both kinds of override: its radius 10 replaces the style's 30, and false removes
  // the inherited shadow. The border of 5, which b does not mention, must come through from the
  // style.
  ASSERT_TRUE(skin.parse(R"({
      "styles": {"button": {"radius": 30, "border": 5, "shadow": {"offset": [0, 8], "blur": 6, "color": "#00000080"}}},
      "sprites": {"a": {"style": "button"}, "b": {"style": "button", "radius": 10, "shadow": false},
                  "c": {"box": false, "icon": "dot", "color": "#FF0000"}},
      "icons": {"dot": [{"shape": "circle", "color": "tint*0.5"}]}})",
                         "skin", &error))
      << error;
  const auto *a = skin.find("a"), *b = skin.find("b"), *c = skin.find("c");
  // The checks below dereference all three pointers, so a missing entry has to end the test here.
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->radius, 30);
  EXPECT_TRUE(a->shadow);
  EXPECT_EQ(b->radius, 10);
  EXPECT_EQ(b->border, 5);
  EXPECT_FALSE(b->shadow);
  EXPECT_FALSE(c->box);
  EXPECT_TRUE(c->recolor);
  ASSERT_EQ(c->icons.size(), 1u);
  const auto& dot = skin.icon("dot")->front();
  EXPECT_EQ(dot.radius, 1) << "a circle";
  // Tinted paints follow the image's colour; the canvas groups' alpha comes on top.
  const glm::vec4 painted = dot.fill.resolve({0.8f, 0.4f, 0.2f, 0.5f}, 0.5f);
  // The factor in "tint*0.5" scales the colour only: 0.8 * 0.5 = 0.4 and 0.4 * 0.5 = 0.2. Alpha is
  // the tint's 0.5 times the group's 0.5, giving 0.25; had the factor touched it as well, it would
  // be 0.125.
  EXPECT_FLOAT_EQ(painted.r, 0.4f);
  EXPECT_FLOAT_EQ(painted.g, 0.2f);
  EXPECT_FLOAT_EQ(painted.a, 0.25f);
}

TEST(UiSkin, ABrokenSkinIsNamedWithItsEntryAndFault) {
  const struct {
    const char* text;
    const char* fault;
  } cases[] = {
      {"{", "skin: not valid JSON"},
      {"{}", "needs 'sprites'"},
      {R"({"sprites": {"a": {"radus": 3}}})", "skin: sprites.a: unknown member 'radus'"},
      {R"({"sprites": {"a": {"radius": -3}}})", "skin: sprites.a.radius: must lie in [0, 1000]"},
      {R"({"sprites": {"a": {"style": "nope"}}})", "skin: sprites.a.style: names no style"},
      {R"({"sprites": {"a": {"icon": "star"}}})", "skin: sprites.a: icon 'star' is not in 'icons'"},
      {R"({"sprites": {"a": {"borderColor": "#12345"}}})",
       "sprites.a.borderColor: must be \"#RRGGBB\" or \"#RRGGBBAA\""},
      {R"({"sprites": {"a": {"borderColor": "tint/2"}}})",
       "must be \"tint\", \"tint*K\" or \"tint+K\""},
      {R"({"sprites": {"a": {"borderColor": "tint*"}}})",
       "must be \"tint\", \"tint*K\" or \"tint+K\""},
      {R"({"sprites": {}, "icons": {"i": [{"shape": "hexagon", "color": "#FFFFFF"}]}})",
       "skin: icons.i[0].shape: must be"},
      {R"({"sprites": {}, "icons": {"i": [{"shape": "box"}]}})",
       "skin: icons.i[0]: needs a 'color'"},
      {R"({"sprites": {}, "icons": {"i": []}})", "skin: icons.i: must be a list of shapes"},
      {R"({"sprites": {"a": {"shadow": {"offset": [0, 4]}}}})",
       "skin: sprites.a.shadow: needs a 'color'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::UiSkin skin;
    std::string error;
    EXPECT_FALSE(skin.parse(c.text, "skin", &error));
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_TRUE(skin.empty()) << "nothing half read";
  }
  platform::UiSkin skin;
  std::string error;
  EXPECT_FALSE(skin.load(kContent + "/ui/absent.json", &error));
  EXPECT_NE(error.find("absent.json: cannot be read"), std::string::npos) << error;
}

}  // namespace

#endif
