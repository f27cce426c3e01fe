#include "game/economy/PetData.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

// TIDE_SOURCE_DIR has to come from the build, since nothing here defines it.
const std::filesystem::path kContent = std::filesystem::path(TIDE_SOURCE_DIR) / "content";

TEST(PetCatalogue, TheGamesCatalogueLoadsWithEveryTier) {
  PetsData pets;
  std::string error;
  ASSERT_TRUE(PetsData::Load(kContent, pets, error)) << error;
  EXPECT_GE(pets.size(), 12);
  // Sets drop duplicates, so the tiers match only if 1 to 4 all occur and no other level does, and
  // the icon count equals the pet count only if no two pets share an icon.
  std::set<int> tiers;
  std::set<std::string> icons;
  for (const auto& p : pets.pets) {
    tiers.insert(p.level);
    icons.insert(p.icon);
  }
  EXPECT_EQ(tiers, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(icons.size(), pets.pets.size()) << "every pet has its own icon";
}

TEST(PetCatalogue, AnEntryIsReadWithItsTemplateDefaults) {
  PetsData pets;
  std::string error;
  // The template leaves out rotationSpeed and size, so the 5 and 0.6 expected below are defaults,
  // while the other template values come from the text.
  ASSERT_TRUE(PetsData::Parse(R"({"pets": [
      {"name": "A", "level": 2, "multiply": 1.5, "ratio": 30, "icon": "pet_a",
       "petTemplate": {"body": "Box", "ears": "Round", "tail": true, "speed": 6}}]})",
                              "pets.json", pets, error))
      << error;
  ASSERT_EQ(pets.size(), 1);
  const PetData& a = pets.pets[0];
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.level, 2);
  EXPECT_FLOAT_EQ(a.multiply, 1.5f);
  EXPECT_FLOAT_EQ(a.ratio, 30);
  EXPECT_EQ(a.icon, "pet_a");
  EXPECT_EQ(a.petTemplate.body, PetTemplate::Body::Box);
  EXPECT_EQ(a.petTemplate.ears, PetTemplate::Ears::Round);
  EXPECT_TRUE(a.petTemplate.tail);
  EXPECT_FLOAT_EQ(a.petTemplate.speed, 6);
  EXPECT_FLOAT_EQ(a.petTemplate.rotationSpeed, 5);
  EXPECT_FLOAT_EQ(a.petTemplate.size, 0.6f);
  // Neither number matches the single pet read, and such a lookup answers null instead of an
  // entry.
  EXPECT_EQ(pets.Find(1), nullptr);
  EXPECT_EQ(pets.Find(-1), nullptr);
}

TEST(PetCatalogue, ABrokenFileIsNamedWithItsEntryAndFault) {
  const std::string good =
      R"("name": "A", "level": 1, "multiply": 0.5, "ratio": 10, "icon": "a", "petTemplate": {})";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"{\"pets\": [", "pets.json: not valid JSON"},
      {"[]", "pets.json: an object is needed, found an array"},
      {R"({"pets": []})", "pets.json: pets: must hold at least one pet"},
      {R"({"pets": [{}], "extra": 1})", "pets.json: unknown member 'extra'"},
      {R"({"pets": [{)" + good + R"(}, {"level": 1}]})", "pets.json: pets[1]: missing 'name'"},
      {R"({"pets": [{)" + good + R"(}, {)" + good + "}]}",
       "pets.json: pets[1].name: 'A' is used twice"},
      {R"({"pets": [{"name": "A", "level": 5, "multiply": 0.5, "ratio": 10, "icon": "a", "petTemplate": {}}]})",
       "pets.json: pets[0].level: is 5, outside [1, 4]"},
      {R"({"pets": [{"name": "A", "level": 1.5, "multiply": 0.5, "ratio": 10, "icon": "a", "petTemplate": {}}]})",
       "pets.json: pets[0].level: a whole number is needed"},
      {R"({"pets": [{"name": "A", "level": 1, "multiply": "x", "ratio": 10, "icon": "a", "petTemplate": {}}]})",
       "pets.json: pets[0].multiply: a number is needed, found a text"},
      {R"({"pets": [{"name": "A", "level": 1, "multiply": 0.5, "ratio": 0, "icon": "a", "petTemplate": {}}]})",
       "pets.json: pets[0].ratio: is 0, outside (0, 1e+06]"},
      {R"({"pets": [{"name": "A", "level": 1, "multiply": 0.5, "ratio": 1, "icon": "", "petTemplate": {}}]})",
       "pets.json: pets[0].icon: must not be empty"},
      {R"({"pets": [{"name": "A", "level": 1, "multiply": 0.5, "ratio": 1, "icon": "a"}]})",
       "pets.json: pets[0]: missing 'petTemplate'"},
      {R"({"pets": [{)" + good + R"(, "mutliply": 1}]})",
       "pets.json: pets[0]: unknown member 'mutliply'"},
      {R"({"pets": [{"name": "A", "level": 1, "multiply": 0.5, "ratio": 1, "icon": "a", "petTemplate": {"body": "Cube"}}]})",
       "pets.json: pets[0].petTemplate.body: must be one of Sphere, Box, Capsule"},
      {R"({"pets": [{"name": "A", "level": 1, "multiply": 0.5, "ratio": 1, "icon": "a", "petTemplate": {"speed": 2}}]})",
       "pets.json: pets[0].petTemplate.speed: is 2, outside (3, 100]"},
      {R"({"pets": [{"name": "A", "level": 1, "multiply": 0.5, "ratio": 1, "icon": "a", "petTemplate": {"wings": 2}}]})",
       "pets.json: pets[0].petTemplate: unknown member 'wings'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PetsData pets;
    pets.pets.push_back({});
    std::string error;
    EXPECT_FALSE(PetsData::Parse(c.text, "pets.json", pets, error));
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(pets.size(), 1) << "the output is left as it was";
  }
}

TEST(PetCatalogue, AMissingFileIsNamed) {
  PetsData pets;
  std::string error;
  const tide_test::TempFolder folder("tide-pets");
  EXPECT_FALSE(PetsData::Load(folder / "no_content", pets, error));
  EXPECT_EQ(error, "no_content/pets/pets.json: cannot be read");
}

}  // namespace
