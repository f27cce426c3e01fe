/*
 * Checks that the shipped JSON catalogue parses and gives audible samples for a fixed set of
 * names, and that malformed entries are refused with a message pointing at the fault.
 */
#include "engine/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/util/Json.h"

TEST(SoundRecipes, TheShippedCatalogueParsesAndEverySoundHasSamples) {
  // The path starts from the source tree, so the working directory does not matter. If the file
  // cannot be opened, the parse throws and the test fails.
  std::ifstream in(std::string(TIDE_SOURCE_DIR) + "/content/audio/sounds.json");
  auto doc = nlohmann::json::parse(in);
  std::vector<engine::SoundRecipe> recipes;
  std::string error;
  ASSERT_TRUE(engine::parseSoundRecipes(doc, recipes, &error)) << error;
  for (const char* name :
       {"button", "select", "crackEgg", "openEgg", "interactWin", "teleport", "particle", "wave",
        "noticeWave", "noticeLevel", "jump", "jumpPad", "die", "run", "ladder"}) {
    auto it =
        std::find_if(recipes.begin(), recipes.end(), [&](const auto& r) { return r.name == name; });
    ASSERT_NE(it, recipes.end()) << name;
    auto samples = engine::synthesize(*it, 22050);
    // The length is duration times rate, cut to a whole number: 0.5 s gives 11025 samples.
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(it->duration * 22050)) << name;
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.01f) << name << " is silent";
    EXPECT_LE(peak, 1.0f) << name;
  }
}

TEST(SoundRecipes, BadEntriesAreNamed) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"name":"x"})", "expected a list"},
      {R"([{"duration":1}])", "sounds[0]: missing 'name'"},
      {R"([{"name":"a","duration":0}])", "'duration'"},
      {R"([{"name":"a","wave":"saw"}])", "unknown wave 'saw'"},
      {R"([{"name":"a","frequency":-5}])", "frequencies"},
      {R"([{"name":"a","volume":3}])", "'volume'"},
  };
  // Only a fragment of each message is compared, so the wording around it can change.
  for (auto [text, fragment] : cases) {
    std::vector<engine::SoundRecipe> out;
    std::string error;
    EXPECT_FALSE(engine::parseSoundRecipes(nlohmann::json::parse(text), out, &error)) << text;
    EXPECT_NE(error.find(fragment), std::string::npos) << text << " -> " << error;
  }
}
