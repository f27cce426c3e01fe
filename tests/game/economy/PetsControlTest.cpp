#include "game/economy/PetsControl.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/render/ShapeRenderer.h"
#include "tests/game/support/PetsScene.h"

namespace {

// Loading and refreshing the display must not count as changes: the store still has zero writes at
// the end, so a player without pets gets no record at all.
TEST(PetsCollection, AFreshInstallOwnsNothingAndWritesNothing) {
  PetsScene s;
  PetsControl& pets = s.Build();
  EXPECT_TRUE(pets.ownedPets.empty());
  EXPECT_TRUE(pets.usingPets.empty());
  EXPECT_TRUE(pets.usingPetsInstance.empty());
  EXPECT_EQ(pets.multiply, 1.0f);
  EXPECT_EQ(s.counters.equip, "0/5");
  pets.UpdateInventory();
  EXPECT_EQ(s.counters.own, "0/12");
  EXPECT_EQ(s.store.writeCount(), 0);
  EXPECT_EQ(PetsControl::instance, &pets);
}

// Order matters here because followers take their slots in the order of the stored keys. A map
// that sorted its ids would shuffle the slots after a restart.
TEST(PetsCollection, HatchingCountsCopiesAndStoresThemInOrder) {
  PetsScene s;
  PetsControl& pets = s.Build();
  pets.AddPet(3);
  pets.AddPet(3);
  EXPECT_EQ(s.Owned(), R"({"3":2})");
  EXPECT_EQ(s.Using(), "<absent>") << "a new copy is not equipped";
  EXPECT_FALSE(pets.IsPetEquipped(3, 1));
  EXPECT_FALSE(pets.IsPetEquipped(3, 2));

  // Insertion order, not numeric or text order ("10" before "2" as text).
  pets.AddPet(10);
  pets.AddPet(2);
  EXPECT_EQ(s.Owned(), R"({"3":2,"10":1,"2":1})");
  pets.UpdateInventory();
  EXPECT_EQ(s.counters.own, "3/12") << "kinds of pet, not copies";

  // A second session reads the same order back.
  PetsScene again;
  // The text written by the first session becomes the seed of the second, which makes this a true
  // round trip through the stored form.
  again.store.setString(Param::OWNED_PETS, s.Owned());
  PetsControl& next = again.Build();
  std::vector<int> ids;
  for (const auto& [id, count] : next.ownedPets) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{3, 10, 2}));
}

TEST(PetsCollection, AddingAPetOutsideTheCatalogueIsRefused) {
  PetsScene s;
  PetsControl& pets = s.Build();
  // The fixture's catalogue holds 12 pets with ids 0 to 11, so 12 is the first id past the end and
  // -1 the first before the start.
  pets.AddPet(12);
  pets.AddPet(-1);
  EXPECT_TRUE(pets.ownedPets.empty());
  EXPECT_EQ(s.Owned(), "<absent>");
  EXPECT_EQ(s.world.log().count("is not in the catalogue"), 2u);
}

// One deletion: the two stored records before it, the copy to delete as id and ins, and the
// records and followers expected after it.
struct DeleteCase {
  const char* name;
  const char* owned;
  const char* equipped;
  int id, ins;
  const char* ownedAfter;
  const char* usingAfter;
  const char* followersAfter;
};

// Copies have no identity beyond their number, so removing one closes the gap. In the first case
// copies 2 and 4 of four are equipped; deleting 2 leaves three copies, and the old copy 4 must now
// be recorded as 3, or the record would name a copy that does not exist. Slots close up as well:
// that follower goes from slot 1 to slot 0.
TEST(PetsCollection, DeletingACopyRenumbersTheOnesAbove) {
  const DeleteCase cases[] = {
      {"equipped copies above the deleted one move down", R"({"2":4})", R"({"2":[2,4]})", 2, 2,
       R"({"2":3})", R"({"2":[3]})", "2/3@0"},
      {"an unequipped copy", R"({"2":4,"1":1})", R"({"1":[1],"2":[1,3]})", 2, 2, R"({"2":3,"1":1})",
       R"({"1":[1],"2":[1,2]})", "1/1@0 2/1@1 2/2@2"},
      {"the only copy leaves both maps", R"({"5":1,"1":2})", R"({"5":[1],"1":[2]})", 5, 1,
       R"({"1":2})", R"({"1":[2]})", "1/2@0"},
      {"the last copy of several", R"({"4":3})", R"({"4":[3,1]})", 4, 3, R"({"4":2})",
       R"({"4":[1]})", "4/1@0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PetsScene s;
    s.store.setString(Param::OWNED_PETS, c.owned);
    s.store.setString(Param::USING_PETS, c.equipped);
    PetsControl& pets = s.Build();
    pets.DeletePet(c.id, c.ins);
    EXPECT_EQ(s.Owned(), c.ownedAfter);
    EXPECT_EQ(s.Using(), c.usingAfter);
    EXPECT_EQ(s.Followers(), c.followersAfter);
  }
}

TEST(PetsCollection, DeletingACopyThatIsNotThereChangesNothing) {
  // With two copies of pet 2 owned, 3 is one past the last, 0 and -1 lie below the first, and pet
  // 7 is not owned at all.
  const struct { int id, ins; } cases[] = {{2, 3}, {2, 0}, {2, -1}, {7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.ins));
    PetsScene s;
    s.store.setString(Param::OWNED_PETS, R"({"2":2})");
    s.store.setString(Param::USING_PETS, R"({"2":[2]})");
    PetsControl& pets = s.Build();
    // Taken after Build, so only writes made by the deletion itself could change the comparison.
    const long long writes = s.store.writeCount();
    pets.DeletePet(c.id, c.ins);
    EXPECT_EQ(s.store.writeCount(), writes);
    EXPECT_EQ(*pets.ownedPets.find(2), 2);
    EXPECT_EQ(s.Followers(), "2/2@0");
  }
}

TEST(PetsCollection, DeletingAnEquippedCopyTakesItsIncomeAway) {
  PetsScene s;
  s.store.setString(Param::OWNED_PETS, R"({"9":2})");  // multiply 1.0
  s.store.setString(Param::USING_PETS, R"({"9":[1,2]})");
  PetsControl& pets = s.Build();
  // 1 + 2 x 1.0 = 3.
  EXPECT_FLOAT_EQ(pets.multiply, 3.0f);
  pets.DeletePet(9, 1);
  EXPECT_FLOAT_EQ(pets.multiply, 2.0f);
  // The surviving copy was number 2; it is now number 1 and stands at the first slot.
  EXPECT_EQ(s.Followers(), "9/1@0");
}

// Marks the edge of what counts as valid: a null record reads as empty, an absent equipped record
// is fine, and a number such as 2.0 passes because it is whole. The rows with pets 0 and 3 show
// that slots follow the order of the keys, then the order inside each list, so [2,1] puts copy 2
// ahead of copy 1.
TEST(PetsCollection, StoredRecordsOfTheRightShapeLoad) {
  const struct {
    const char* owned;
    const char* equipped;
    int kinds;
    const char* followers;
  } cases[] = {
      {R"({"1":1})", "{}", 1, ""},
      {R"({"1":1})", nullptr, 1, ""},
      {"null", "null", 0, ""},
      {R"({"0":2,"3":1})", R"({"0":[1,2],"3":[1]})", 2, "0/1@0 0/2@1 3/1@2"},
      {R"({"3":1,"0":2})", R"({"3":[1],"0":[2,1]})", 2, "3/1@0 0/2@1 0/1@2"},
      {R"({"1":2.0})", R"({"1":[1.0]})", 1, "1/1@0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.owned) + " " + (c.equipped ? c.equipped : "<absent>"));
    PetsScene s;
    s.store.setString(Param::OWNED_PETS, c.owned);
    // A null pointer in the table means the key is never written, which differs from storing an
    // empty text.
    if (c.equipped) s.store.setString(Param::USING_PETS, c.equipped);
    PetsControl& pets = s.Build();
    EXPECT_EQ(pets.ownedPets.size(), c.kinds);
    EXPECT_EQ(s.Followers(), c.followers);
    EXPECT_FALSE(s.world.log().contains("damaged"));
  }
}

// The two records load together or not at all. If a good owned record were kept beside a damaged
// equipped one, the next save would replace the damaged text, so both are dropped for the session
// and the stored texts stay in place until something changes.
TEST(PetsCollection, DamagedStoredTextLoadsAsEmptyAndIsKeptUntilTheNextChange) {
  const struct {
    const char* owned;
    const char* equipped;
  } cases[] = {
      {"{\"1\":", R"({"1":[1]})"},        // cut short
      {"", nullptr},                      // empty text
      {"[1,2]", nullptr},                 // not an object
      {R"({"a":1})", nullptr},            // a name that is no id
      {R"({" 1":1})", nullptr},           // nor is this
      {R"({"1":"2"})", nullptr},          // a count as text
      {R"({"1":1.5})", nullptr},          // half a copy
      {R"({"1":[1]})", nullptr},          // the other key's shape
      {R"({"1":99999999999})", nullptr},  // beyond int
      {R"({"1":2})", R"({"1":1})"},       // good owned, damaged equipped: no partial load
      {R"({"1":2})", R"({"1":[1,"2"]})"},
      {R"({"1":2})", R"({"1":[[1]]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.owned) + " " + (c.equipped ? c.equipped : "<absent>"));
    PetsScene s;
    s.store.setString(Param::OWNED_PETS, c.owned);
    if (c.equipped) s.store.setString(Param::USING_PETS, c.equipped);
    PetsControl& pets = s.Build();
    EXPECT_TRUE(pets.ownedPets.empty());
    EXPECT_TRUE(pets.usingPets.empty());
    EXPECT_EQ(s.Followers(), "");
    EXPECT_EQ(pets.multiply, 1.0f);
    EXPECT_EQ(s.world.log().count("damaged"), 1u);
    // Loading must leave the damaged text exactly as it was found.
    EXPECT_EQ(s.Owned(), c.owned);
    EXPECT_EQ(s.Using(), c.equipped ? c.equipped : "<absent>");
    // Reloading the same text (Equip Best does) does not warn again; the change rewrites.
    pets.EquipBest();
    EXPECT_EQ(s.world.log().count("damaged"), 1u);
    EXPECT_EQ(s.Using(), "{}");
    pets.AddPet(4);
    // The new record starts from the empty collection, so nothing of the damaged text comes back.
    EXPECT_EQ(s.Owned(), R"({"4":1})");
  }
}

TEST(PetsCollection, StoredIdsOutsideTheCatalogueAreIgnored) {
  PetsScene s;
  // Pets 40 and -3 are outside the catalogue, and pet 2 has a count of 0. Unlike damaged text,
  // such entries are dropped one by one and the rest still loads.
  s.store.setString(Param::OWNED_PETS, R"({"40":2,"1":1,"-3":1,"2":0})");
  s.store.setString(Param::USING_PETS, R"({"40":[1],"1":[1]})");
  PetsControl& pets = s.Build();
  ASSERT_EQ(pets.ownedPets.size(), 1);
  EXPECT_EQ(*pets.ownedPets.find(1), 1);
  EXPECT_EQ(s.Followers(), "1/1@0") << "no follower for pet 40, and slot 0 is not lost";
  // 1 + 0.2 for the one copy of pet 1; pet 40 adds nothing.
  EXPECT_FLOAT_EQ(pets.multiply, 1.2f);
  // Pet 40 is reported for the owned and again for the equipped record, pet -3 once, which makes
  // three. The count of 0 has a message of its own, checked below.
  EXPECT_EQ(s.world.log().count("is not in the catalogue; ignored"), 3u);
  EXPECT_EQ(s.world.log().count("copies; ignored"), 1u);
}

TEST(PetsEquipping, AFreedSlotIsTheNextOneFilled) {
  PetsScene s;
  s.store.setString(Param::OWNED_PETS, R"({"0":4})");
  PetsControl& pets = s.Build();
  EXPECT_TRUE(pets.EquipPet(0, 1));
  EXPECT_TRUE(pets.EquipPet(0, 2));
  EXPECT_TRUE(pets.EquipPet(0, 3));
  EXPECT_EQ(s.Followers(), "0/1@0 0/2@1 0/3@2");
  EXPECT_EQ(s.counters.equip, "3/5");
  EXPECT_EQ(s.Using(), R"({"0":[1,2,3]})");
  EXPECT_TRUE(pets.UnequipPet(0, 2));
  EXPECT_EQ(s.counters.equip, "2/5");
  EXPECT_EQ(s.Using(), R"({"0":[1,3]})");
  EXPECT_TRUE(pets.EquipPet(0, 4));
  // Copy 4 takes slot 1, freed by copy 2, but is listed last, because the list runs in the order
  // of equipping and not by slot. Copy 3 keeps slot 2: unequipping, unlike deleting, moves no
  // other follower.
  EXPECT_EQ(s.Followers(), "0/1@0 0/3@2 0/4@1");
  // 1 + 3 x 0.1 = 1.3.
  EXPECT_FLOAT_EQ(pets.multiply, 1.3f);
  // Followers leave at the end of the frame.
  s.world.step(1.0 / 60);
  // Four followers were spawned and one removed. The count is right only after the step, since a
  // removed object stays findable until its frame ends.
  EXPECT_EQ(s.world.findObjectsOfType<Pet>().size(), 3u);
}

TEST(PetsEquipping, RefusalsChangeNothing) {
  PetsScene s;
  s.store.setString(Param::OWNED_PETS, R"({"0":7})");
  PetsControl& pets = s.Build();
  // Fills the limit of five, so the sixth copy is refused although it is owned.
  for (int k = 1; k <= 5; ++k) ASSERT_TRUE(pets.EquipPet(0, k));
  const long long writes = s.store.writeCount();
  EXPECT_FALSE(pets.EquipPet(0, 6));
  EXPECT_TRUE(s.world.log().contains("Max pets limit reached."));
  EXPECT_FALSE(pets.UnequipPet(0, 6));
  EXPECT_FALSE(pets.UnequipPet(3, 1));
  EXPECT_EQ(s.store.writeCount(), writes);

  // Frees a slot first. Otherwise the limit would refuse the next call, and the check for a copy
  // that is already equipped would go untested.
  ASSERT_TRUE(pets.UnequipPet(0, 5));
  // Drops the earlier limit message, so that an empty history speaks only for the call that
  // follows.
  s.world.log().clearHistory();
  EXPECT_FALSE(pets.EquipPet(0, 1)) << "already equipped";
  EXPECT_TRUE(s.world.log().history().empty()) << "refused without a message";
  EXPECT_EQ(s.counters.equip, "4/5");
  EXPECT_FLOAT_EQ(pets.multiply, 1.4f);
}

TEST(PetsEquipping, WithoutAFreeAnchorNothingIsEquipped) {
  PetsScene s;
  s.store.setString(Param::OWNED_PETS, R"({"0":4})");
  // Two anchors against a limit of five: the third copy passes the limit but has nowhere to
  // follow, and must not end up in the record either.
  PetsControl& pets = s.Build(PetsScene::Catalogue(12), 2);
  EXPECT_TRUE(pets.EquipPet(0, 1));
  EXPECT_TRUE(pets.EquipPet(0, 2));
  EXPECT_FALSE(pets.EquipPet(0, 3));
  EXPECT_TRUE(s.world.log().contains("No free slot to spawn pet."));
  EXPECT_EQ(s.Using(), R"({"0":[1,2]})");
}

// Five slots are filled from the largest bonus down. In the first row pet 1 gives four copies at
// 1.0 and pet 0 one at 0.5, so income is 1 + 4 + 0.5 = 5.5. With equal bonuses the order is 2, 1,
// 0 and the last slot goes to pet 0, giving 1 + 5 = 6.
TEST(PetsEquipping, EquipBestTakesTheLargestBonusesFirst) {
  const struct {
    const char* name;
    std::vector<PetsScene::Entry> catalogue;
    const char* owned;
    const char* usingAfter;
    float multiply;
  } cases[] = {
      {"larger bonus first, then the rest",
       {{0.5f, 1}, {1.0f, 1}},
       R"({"0":3,"1":4})",
       R"({"1":[1,2,3,4],"0":[1]})",
       5.5f},
      {"equal bonuses: the larger id first",
       {{1.0f, 1}, {1.0f, 2}, {1.0f, 1}},
       R"({"0":2,"2":2,"1":2})",
       R"({"2":[1,2],"1":[1,2],"0":[1]})",
       6.0f},
      {"fewer than the limit",
       {{0.5f, 1}, {2.0f, 1}},
       R"({"0":1,"1":1})",
       R"({"1":[1],"0":[1]})",
       3.5f},
      {"nothing owned", {{0.5f, 1}}, "{}", "{}", 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PetsScene s;
    s.store.setString(Param::OWNED_PETS, c.owned);
    // Every row starts with copy 1 of pet 0 equipped, so the old choice has to be replaced and not
    // added to. In the last row that copy is not even owned, and its record must disappear.
    s.store.setString(Param::USING_PETS, R"({"0":[1]})");
    PetsControl& pets = s.Build(PetsScene::Catalogue(c.catalogue));
    pets.EquipBest();
    EXPECT_EQ(s.Using(), c.usingAfter);
    EXPECT_FLOAT_EQ(pets.multiply, c.multiply);
    EXPECT_EQ(s.counters.equip, std::to_string(pets.usingPetsInstance.size()) + "/5");
  }
}

TEST(PetsEquipping, StoredCopiesBeyondTheLimitGetNoFollowerAndNoIncome) {
  PetsScene s;
  // Seven copies are recorded as equipped for five slots. Pet 4 comes first and takes three, which
  // leaves two for copies 1 and 2 of pet 1.
  s.store.setString(Param::OWNED_PETS, R"({"4":3,"1":4})");
  s.store.setString(Param::USING_PETS, R"({"4":[3,1,2],"1":[1,2,3,4]})");
  PetsControl& pets = s.Build();
  EXPECT_EQ(s.Followers(), "4/3@0 4/1@1 4/2@2 1/1@3 1/2@4");
  // 1 + 1.5 + 0.4 = 2.9; copies 3 and 4 of pet 1 are recorded but add nothing.
  EXPECT_FLOAT_EQ(pets.multiply, 1 + 3 * 0.5f + 2 * 0.2f);
  EXPECT_TRUE(pets.IsPetEquipped(1, 4)) << "the records stay";
  // Unequipping a record without a follower takes no income share it never gave.
  EXPECT_TRUE(pets.UnequipPet(1, 4));
  EXPECT_FLOAT_EQ(pets.multiply, 1 + 3 * 0.5f + 2 * 0.2f);
  EXPECT_EQ(s.counters.equip, "5/5");
}

TEST(PetsFollowers, EachSlotBackFollowsMoreLoosely) {
  PetsScene s;
  s.store.setString(Param::OWNED_PETS, R"({"0":5})");
  s.store.setString(Param::USING_PETS, R"({"0":[1,2,3,4,5]})");
  PetsControl& pets = s.Build();
  const float expected[] = {5, 4.25f, 3.5f, 2.75f, 2.0f};
  ASSERT_EQ(pets.usingPetsInstance.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const Pet& p = *pets.usingPetsInstance[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.indexSpawn, i);
    EXPECT_FLOAT_EQ(p.speed, expected[i]);
    EXPECT_FLOAT_EQ(p.rotationSpeed, expected[i]);
    EXPECT_EQ(p.target, pets.posFollow[static_cast<std::size_t>(i)]);
    EXPECT_EQ(p.transform().position(), p.target->position()) << "spawned at its anchor";
    EXPECT_NE(pets.usingPetsInstance[static_cast<std::size_t>(i)]
                  ->gameObject()
                  .getComponent<engine::BlobShadow>(),
              nullptr)
        << "a shadow under it, as under the runners";
  }
}

TEST(PetsFollowers, AFollowerClosesTheGapBySpeedTimesTheFrame) {
  PetsScene s;
  s.store.setString(Param::OWNED_PETS, R"({"0":2})");
  s.store.setString(Param::USING_PETS, R"({"0":[1,2]})");
  PetsControl& pets = s.Build();
  Pet& first = *pets.usingPetsInstance[0];
  Pet& second = *pets.usingPetsInstance[1];
  // Read before the character moves, as the start of the gap that the frame then partly closes.
  const glm::vec3 a0 = first.transform().position();
  const glm::vec3 b0 = second.transform().position();
  s.character->transform().setPosition({10, 0, 0});
  s.character->transform().setEulerAngles({0, 90, 0});
  s.world.step(0.1);
  // One frame of 0.1 s: slot 0 closes 5 x 0.1 of the gap, slot 1 4.25 x 0.1.
  const glm::vec3 a1 = first.target->position();
  const glm::vec3 b1 = second.target->position();
  const glm::vec3 a = first.transform().position();
  const glm::vec3 b = second.transform().position();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a[k], a0[k] + (a1[k] - a0[k]) * 0.5f, 1e-4);
    EXPECT_NEAR(b[k], b0[k] + (b1[k] - b0[k]) * 0.425f, 1e-4);
  }
  // The follower began unturned, so the angle of its rotation is the whole turn: 5 x 0.1 of 90
  // degrees is 45.
  const float turned = glm::degrees(glm::angle(first.transform().rotation()));
  EXPECT_NEAR(turned, 45, 0.5) << "half way towards the anchor's turn";
  // A long frame clamps the step: the follower lands on its anchor, no overshoot.
  s.world.step(0.3);
  // For slot 0, 5 x 0.3 = 1.5 would be more than the whole gap; without a clamp the follower would
  // end half a gap past its anchor.
  const glm::vec3 c = first.transform().position();
  EXPECT_NEAR(glm::distance(c, first.target->position()), 0, 1e-4);
}

// Stored text from anywhere (another version, a hand edit, a cut-off write): mutations of good
// records either load whole, and write back as a record that loads the same, or load as an
// empty collection with the warning. Never a crash, never half a collection.
TEST(PetsCollection, MutatedStoredRecordsLoadWholeOrNotAtAll) {
  // One valid record for each key. Even rounds damage the owned text and odd rounds the equipped
  // one, while the other key stays absent.
  const std::string seeds[] = {R"({"0":2,"3":1,"11":4})", R"({"0":[1,2],"3":[1],"11":[4,2]})"};
  const std::string pieces[] = {"{",  "}",   "[",   "]",    ",",    ":",     "\"",         "\"7\"",
                                "-1", "1e3", "0.5", "null", "true", "\"x\"", "2147483648", " "};
  // The fixed seed makes a failure repeatable. Taking remainders of the raw generator, whose
  // sequence the C++ standard fixes, avoids distributions that may differ between libraries.
  std::mt19937 rng(2024);
  int loaded = 0, refused = 0;
  for (int i = 0; i < 1500; ++i) {
    const bool owned = (i % 2) == 0;
    std::string text = seeds[owned ? 0 : 1];
    for (int m = 0, n = 1 + static_cast<int>(rng() % 3); m < n; ++m) {
      // The position may equal the length: erasing there does nothing and inserting there appends,
      // while the overwrite below has to skip it. The + 1 also avoids a remainder by zero when
      // earlier changes have emptied the text.
      const std::size_t at = rng() % (text.size() + 1);
      switch (rng() % 3) {
        case 0:
          text.erase(at, 1 + rng() % 3);
          break;
        case 1:
          text.insert(at, pieces[rng() % std::size(pieces)]);
          break;
        default:
          if (at < text.size()) text[at] = static_cast<char>(rng() % 128);
      }
    }
    SCOPED_TRACE(text);
    PetsScene s;
    s.store.setString(owned ? Param::OWNED_PETS : Param::USING_PETS, text);
    PetsControl& pets = s.Build();
    const bool damaged = s.world.log().contains("damaged");
    // The conditional picks one of the two counters itself, not a copy, so the increment lands in
    // the right one.
    ++(damaged ? refused : loaded);
    if (damaged) {
      EXPECT_TRUE(pets.ownedPets.empty() && pets.usingPets.empty());
      EXPECT_EQ(pets.multiply, 1.0f);
      // An empty collection has nothing to write back, so the round trip below is for loaded
      // records only.
      continue;
    }
    EXPECT_LE(pets.usingPetsInstance.size(), 5u);
    for (const auto& [id, count] : pets.ownedPets) {
      EXPECT_TRUE(pets.petsData->Has(id));
      EXPECT_GE(count, 1);
    }
    // What is kept writes back as records that read the same.
    PetMap<int> ownedAfter = pets.ownedPets;
    // Mirrors the AddPet(0) below: one more copy if pet 0 is owned, otherwise a new entry with a
    // count of 1.
    ownedAfter[0] += 1;
    const PetMap<std::vector<int>> usingAfter = pets.usingPets;
    pets.Save();
    pets.AddPet(0);
    PetsScene again;
    again.store.setString(Param::OWNED_PETS, s.Owned());
    again.store.setString(Param::USING_PETS, s.Using());
    // A fresh scene reads the written texts, so the comparison covers saving and loading together.
    PetsControl& back = again.Build();
    EXPECT_FALSE(again.world.log().contains("damaged")) << s.Owned() << " " << s.Using();
    EXPECT_TRUE(back.ownedPets == ownedAfter) << s.Owned();
    EXPECT_TRUE(back.usingPets == usingAfter) << s.Using();
  }
  // Keeps the test from passing without testing anything: if nearly all mutations fell on one
  // side, either the round trip or the refusal would hardly run.
  EXPECT_GT(loaded, 30) << "the mutations keep some records whole";
  EXPECT_GT(refused, 100);
}

}  // namespace
