/*
 * Drives the pet inventory panel of the real play screen by clicking its buttons, then checks the
 * cells, the labels, the stored text and the multiplier. InventoryScene builds the screen in a
 * world it is given and turns the panel's state into short strings that a test can compare. The
 * saved pets must be in the store before Build, because the collection is loaded in the frame that
 * Build steps. One test runs the same buttons with interstitials switched on, and the last one
 * checks the drawn pet icon by itself.
 */
#include "game/ui/PetInventory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/NumberCulture.h"
#include "game/ui/PetIcon.h"
#include "game/ui/PetInventoryItem.h"
#include "game/ui/PlayScreen.h"
#include "tests/game/ads/AdsTestWorld.h"
#include "tests/game/support/PetsScene.h"

namespace {

// Built from a path set at compile time, so the tests find the layouts from any working directory.
const std::filesystem::path kContent = std::filesystem::path(TIDE_SOURCE_DIR) / "content";

// The shipped play screen with the pet collection bound to its inventory panel.
struct InventoryScene {
  // The world comes from outside so that the same helper serves the fixture, the separate world of
  // each sorting case and the advertising world.
  explicit InventoryScene(engine::World& w) : world(w) {}

  PetInventory& Build(std::shared_ptr<const PetsData> catalogue = PetsScene::Catalogue(12)) {
    std::string error;
    // EXPECT and not ASSERT, since ASSERT returns without a value and Build has to return a
    // reference.
    EXPECT_TRUE(PlayScreenLayouts::Load(kContent, layouts, error)) << error;
    EXPECT_TRUE(PlayScreen::Build(world, layouts, screen, error)) << error;
    pets = &PetsScene::AddTo(world, std::move(catalogue));
    screen.BindPets(pets);
    // The panel can be opened with its pets only after this frame, in which the collection reads
    // the store.
    world.step(1.0 / 60);
    return *screen.petInventory;
  }

  PetInventory& panel() { return *screen.petInventory; }
  // "id/instance" of every active cell in sibling order, "*" after an equipped one.
  std::string Cells() {
    std::string out;
    const auto& children = panel().parItem->children();
    // Walks the children and not activeItems, because the order on screen is that of the siblings.
    // Pooled cells that are not in use stay among the children and are skipped. Cells scrolled out
    // of view are still listed.
    for (engine::Transform* t : children) {
      auto* item = t->gameObject().getComponent<PetInventoryItem>();
      if (!item || std::find(panel().activeItems.begin(), panel().activeItems.end(), item) ==
                       panel().activeItems.end())
        continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(item->id) + "/" + std::to_string(item->instanceId);
      if (item->equipObj->activeSelf()) out += '*';
    }
    return out;
  }
  PetInventoryItem* Cell(int id, int ins) {
    for (PetInventoryItem* item : panel().activeItems)
      if (item->id == id && item->instanceId == ins) return item;
    // Null when no cell in use shows that copy. The tests use the result directly, so they ask
    // only for copies they expect to be there.
    return nullptr;
  }
  // An element of the panel (other screens use some of the same names), or of the HUD.
  engine::GameObject* Find(const std::string& name) {
    engine::Transform* t = panel().transform().find(name);
    return t ? &t->gameObject() : screen.find(name);
  }
  std::string Text(const std::string& name) {
    return Find(name)->getComponent<engine::Text>()->text;
  }
  bool Shown(const std::string& name) { return Find(name)->activeInHierarchy(); }
  void Click(const std::string& name) { Find(name)->getComponent<engine::Button>()->click(); }

  // Borrowed, so the world must outlive this scene.
  engine::World& world;
  PlayScreenLayouts layouts;
  PlayScreen screen;
  PetsControl* pets = nullptr;
};

class Inventory : public ::testing::Test {
 protected:
  // The culture is shared by the whole process. The invariant one fixes the decimal point, so
  // "x0.4" reads the same on every machine, and TearDown puts the environment's culture back for
  // later tests.
  void SetUp() override { NumberCulture::SetCurrent(NumberCulture::Invariant()); }
  void TearDown() override { NumberCulture::SetCurrent(NumberCulture::FromEnvironment()); }

  // Declared before world and so destroyed after it, as the world holds a pointer to the store.
  engine::MemoryStore store;
  engine::World world;
  InventoryScene s{world};
  // Call before Build. The owned text maps a pet id to its number of copies, and the equipped text
  // maps an id to a list of copy numbers. A null equipped leaves that key absent, which is not the
  // same as storing "{}".
  void Seed(const char* owned, const char* equipped) {
    world.setService<engine::Store>(&store);
    store.setString(Param::OWNED_PETS, owned);
    if (equipped) store.setString(Param::USING_PETS, equipped);
  }
};

// In the first case pets 1 and 4 both multiply by 1.0, so tier 3 puts 4/1 before 1/1, yet the
// equipped 1/2 passes both. In the second, multiplier 2.0 on tier 1 beats 1.0 on tier 4.
TEST_F(Inventory, CellsListEquippedCopiesFirstThenByMultiplierTierIdAndCopy) {
  const struct {
    const char* name;
    std::vector<PetsScene::Entry> catalogue;
    const char* owned;
    const char* equipped;
    const char* cells;
  } cases[] = {
      {"equipped first, then the higher tier",
       {{0.5f, 1}, {1.0f, 2}, {0.5f, 1}, {0.5f, 1}, {1.0f, 3}},
       R"({"1":2,"4":1})",
       R"({"1":[2]})",
       "1/2* 4/1 1/1"},
      {"the larger multiplier before the tier",
       {{2.0f, 1}, {1.0f, 4}},
       R"({"1":1,"0":1})",
       "{}",
       "0/1 1/1"},
      {"equal multiplier and tier: the higher id; copies in order",
       {{1.0f, 2}, {1.0f, 2}, {1.0f, 2}},
       R"({"0":2,"2":2,"1":1})",
       nullptr,
       "2/1 2/2 1/1 0/1 0/2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store and world for each case, so no saved pets or cells carry over. The fixture's own
    // pair stays unused here.
    engine::MemoryStore caseStore;
    engine::World caseWorld;
    caseWorld.setService<engine::Store>(&caseStore);
    caseStore.setString(Param::OWNED_PETS, c.owned);
    if (c.equipped) caseStore.setString(Param::USING_PETS, c.equipped);
    InventoryScene scene(caseWorld);
    PetInventory& panel = scene.Build(PetsScene::Catalogue(c.catalogue));
    panel.Open();
    EXPECT_EQ(scene.Cells(), c.cells);
  }
}

TEST_F(Inventory, OpeningSelectsTheFirstCellAndShowsItsDetails) {
  Seed(R"({"3":2,"11":1})", R"({"3":[2]})");
  PetInventory& panel = s.Build();
  EXPECT_FALSE(panel.IsOpen()) << "hidden until opened";
  s.Click("BtnInventory");
  EXPECT_TRUE(panel.IsOpen());
  ASSERT_EQ(panel.activeItems.size(), 3u);
  // Pet 11 multiplies by 1.2 and pet 3 by 0.4, so 11/1 comes before the copy of pet 3 that is not
  // equipped.
  EXPECT_EQ(s.Cells(), "3/2* 11/1 3/1");
  ASSERT_EQ(panel.selectedItem, s.Cell(3, 2)) << "the equipped copy comes first";
  EXPECT_TRUE(panel.selectedItem->selectedObj->activeSelf());
  EXPECT_EQ(s.Text("NameText"), "Pet3");
  EXPECT_EQ(s.Text("MultiText"), "x0.4");
  // Counts different pets and not copies: three copies of two pets give 2 of the 12 in the
  // catalogue.
  EXPECT_EQ(s.Text("CountOwn"), "2/12");
  EXPECT_EQ(s.Text("CountEquip"), "1/5");
  EXPECT_TRUE(s.Shown("BtnUnequip"));
  EXPECT_FALSE(s.Shown("BtnEquip"));
  EXPECT_FALSE(s.Shown("ObjNull"));
  EXPECT_EQ(s.Cell(11, 1)->multiText->text, "x1.2");
  EXPECT_EQ(s.Cell(11, 1)->icon->sprite, "pet_11");

  // Selecting another cell moves the highlight and the details.
  s.Cell(11, 1)->SelectBtn();
  EXPECT_FALSE(s.Cell(3, 2)->selectedObj->activeSelf());
  EXPECT_TRUE(s.Cell(11, 1)->selectedObj->activeSelf());
  EXPECT_EQ(s.Text("NameText"), "Pet11");
  EXPECT_TRUE(s.Shown("BtnEquip"));
  EXPECT_FALSE(s.Shown("BtnUnequip"));
}

TEST_F(Inventory, EquipReplacesTheLastEquippedCopy) {
  Seed(R"({"0":3})", R"({"0":[1]})");
  PetInventory& panel = s.Build();
  panel.Open();
  ASSERT_EQ(panel.lastEquipItem, s.Cell(0, 1));
  s.Cell(0, 3)->Select();
  s.Click("BtnEquip");
  // Equip took copy 1 off and put copy 3 on in one click, so the count below stays at 1.
  EXPECT_EQ(s.Cells(), "0/1 0/2 0/3*") << "badges change, the order does not";
  EXPECT_EQ(panel.lastEquipItem, s.Cell(0, 3));
  EXPECT_EQ(s.Text("CountEquip"), "1/5");
  EXPECT_FALSE(s.Shown("BtnEquip"));
  EXPECT_TRUE(s.Shown("BtnUnequip"));
  // The store is already up to date after the click, with no further frame.
  EXPECT_EQ(store.getString(Param::USING_PETS), R"({"0":[3]})");

  // Unequip leaves lastEquipItem alone; Equip then has nothing to take back.
  s.Click("BtnUnequip");
  EXPECT_EQ(s.Text("CountEquip"), "0/5");
  EXPECT_TRUE(s.Shown("BtnEquip"));
  s.Cell(0, 2)->Select();
  s.Click("BtnEquip");
  // lastEquipItem still pointed at copy 3, which was no longer equipped, so this click only adds
  // copy 2 and the count goes from 0 to 1.
  EXPECT_EQ(s.Cells(), "0/1 0/2* 0/3");
  EXPECT_EQ(s.Text("CountEquip"), "1/5");
}

TEST_F(Inventory, EquipAfterEquipBestSwapsWithTheLastEquippedCellOfTheRebuild) {
  Seed(R"({"2":3,"5":3})", nullptr);
  PetInventory& panel = s.Build();
  panel.Open();
  s.Click("BtnEquipBest");
  // Pet 5 multiplies by 0.6 and pet 2 by 0.3, so the five places go to the three copies of pet 5
  // and two of pet 2.
  EXPECT_EQ(s.Text("CountEquip"), "5/5");
  EXPECT_EQ(s.Cells(), "5/1* 5/2* 5/3* 2/1* 2/2* 2/3");
  // The rebuild walks the owned pets in their order: the last equipped cell made is 5/3.
  ASSERT_EQ(panel.lastEquipItem, s.Cell(5, 3));
  s.Cell(2, 3)->Select();
  // All five places are taken, and Equip still works because it frees the place of lastEquipItem
  // first.
  s.Click("BtnEquip");
  EXPECT_EQ(s.Text("CountEquip"), "5/5");
  EXPECT_EQ(s.Cells(), "5/1* 5/2* 5/3 2/1* 2/2* 2/3*");
  // The multiplier is 1 plus the sum over the equipped copies: 1 + 1.2 + 0.9 = 3.1, down from 3.4
  // because a 0.6 copy made way for a 0.3 one.
  EXPECT_FLOAT_EQ(s.pets->multiply, 1 + 2 * 0.6f + 3 * 0.3f);
}

TEST_F(Inventory, DeletingTheOnlyCopyShowsThePlaceholder) {
  Seed(R"({"4":1})", R"({"4":[1]})");
  PetInventory& panel = s.Build();
  panel.Open();
  EXPECT_EQ(s.Text("CountOwn"), "1/12");
  s.Click("BtnDelete");
  EXPECT_TRUE(s.Shown("ObjNull"));
  EXPECT_EQ(s.Text("CountOwn"), "0/12");
  // Deleting an equipped copy also takes it off.
  EXPECT_EQ(s.Text("CountEquip"), "0/5");
  EXPECT_EQ(panel.selectedItem, nullptr);
  EXPECT_TRUE(panel.activeItems.empty());
  // With no pet equipped nothing is added to the base of 1.
  EXPECT_EQ(s.pets->multiply, 1.0f);
  // Nothing left to act on: the buttons under the placeholder do nothing.
  s.Click("BtnDelete");
  s.Click("BtnEquip");
  // The last pet leaves an empty object in the store, not a missing key.
  EXPECT_EQ(store.getString(Param::OWNED_PETS), "{}");
  s.Click("BtnClose");
  EXPECT_FALSE(panel.IsOpen());
}

TEST_F(Inventory, CellsArePooledAndRowsBeyondTheGridScroll) {
  Seed(R"({"1":14})", nullptr);
  PetInventory& panel = s.Build();
  panel.Open();
  // A copy of the list, because the rebuild after the deletion changes activeItems.
  const std::vector<PetInventoryItem*> first = panel.activeItems;
  ASSERT_EQ(first.size(), 14u);
  // Four columns, three rows in view: copies 13 and 14 are on the fourth row.
  EXPECT_TRUE(s.Cell(1, 12)->gameObject().activeSelf());
  EXPECT_FALSE(s.Cell(1, 13)->gameObject().activeSelf());
  EXPECT_FALSE(s.Shown("BtnUp"));
  EXPECT_TRUE(s.Shown("BtnDown"));
  // Moves the view by one row. Fourteen cells fill four rows, so one step reaches the end and the
  // down button goes away.
  s.Click("BtnDown");
  EXPECT_FALSE(s.Cell(1, 1)->gameObject().activeSelf());
  EXPECT_TRUE(s.Cell(1, 14)->gameObject().activeSelf());
  EXPECT_FALSE(s.Shown("BtnDown"));
  EXPECT_TRUE(s.Shown("BtnUp"));
  // Rows keep their places in the grid: copy 5 starts the second row, copy 13 the fourth.
  EXPECT_EQ(s.Cell(1, 13)->gameObject().getComponent<engine::RectTransform>()->anchoredPosition,
            s.Cell(1, 9)->gameObject().getComponent<engine::RectTransform>()->anchoredPosition +
                glm::vec2(0, -210));

  s.Click("BtnDelete");  // copy 1 was selected
  std::vector<PetInventoryItem*> again = panel.activeItems;
  EXPECT_EQ(again.size(), 13u);
  for (PetInventoryItem* item : again)
    EXPECT_NE(std::find(first.begin(), first.end(), item), first.end()) << "a reused cell";
  // Counts the cells not in use as well: 13 are in use and the total is still 14, so the spare one
  // was kept and none was added.
  EXPECT_EQ(world.findObjectsOfType<PetInventoryItem>(true).size(), 14u);
  EXPECT_FALSE(s.Shown("BtnUp")) << "a rebuild starts at the top";
}

TEST(InventoryPlacements, EachButtonActsAfterItsInterstitial) {
  AdsTestWorld t;
  t.start(AdsTestWorld::mediation(), 1.6);
  t.ads.manager->InitDataStructAds(R"({"StructAds": {
      "btnEquipPet": {"IsShow": true, "TimeShow": 0}, "btnUnequipPet": {"IsShow": true, "TimeShow": 0},
      "btnDeletePet": {"IsShow": true, "TimeShow": 0}, "btnEquipBestPet": {"IsShow": true, "TimeShow": 0},
      "btnCloseInventory": {"IsShow": true, "TimeShow": 0}}})");
  // Pet 1 has the larger multiplier, 0.2 against 0.1, so 1/1 is the first cell and the one
  // selected when the panel opens.
  t.store.setString(Param::OWNED_PETS, R"({"0":2,"1":1})");
  InventoryScene s(t.world);
  PetInventory& panel = s.Build();
  panel.Open();
  // Runs frames until no break is pending and no ad is showing. The limit of 600 frames lets a
  // stuck ad fail the test instead of hanging it.
  auto settle = [&] {
    for (int i = 0; i < 60 * 10 && (t.ads.manager->BreakPending() || t.ads.control->isShowingAds);
         ++i)
      t.frame();
  };
  // The order matters, as each step starts from the state the one before it left. Copy 1/1 is
  // equipped and taken off, then all three copies fit in the five places, and deleting 1/1 leaves
  // pet 0 as the only pet owned.
  const struct {
    const char* button;
    const char* placement;
    std::function<bool()> done;
  } steps[] = {
      {"BtnEquip", "btnEquipPet", [&] { return s.pets->IsPetEquipped(1, 1); }},
      {"BtnUnequip", "btnUnequipPet", [&] { return !s.pets->IsPetEquipped(1, 1); }},
      {"BtnEquipBest", "btnEquipBestPet", [&] { return s.pets->usingPetsInstance.size() == 3; }},
      {"BtnDelete", "btnDeletePet", [&] { return s.pets->ownedPets.size() == 1; }},
      {"BtnClose", "btnCloseInventory", [&] { return !panel.IsOpen(); }},
  };
  int shown = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.button);
    t.run(3);  // the next interstitial loads
    // Without this, a placement name logged earlier could satisfy the check after the click.
    t.world.log().clearHistory();
    s.Click(step.button);
    EXPECT_TRUE(t.world.log().contains(step.placement));
    EXPECT_FALSE(step.done()) << "the action waits for the ad";
    settle();
    EXPECT_TRUE(step.done());
    // One more interstitial for each click, so the total goes from 1 to 5.
    EXPECT_EQ(t.max->shows("interstitial"), ++shown);
  }
  // Equip best put on three copies but logged no event of this name; the one counted comes from
  // the equip button.
  EXPECT_EQ(t.analytics->eventsNamed("equip_pet").size(), 1u);
}

TEST(PetIconDrawing, TheCreatureTakesItsTiersColourAndShape) {
  engine::World world;
  auto& o = world.createObject("Icon");
  o.addComponent<engine::RectTransform>();
  auto& image = o.addComponent<engine::Image>();
  PetData pet;
  pet.level = 4;
  pet.icon = "pet_nova";
  pet.petTemplate.ears = PetTemplate::Ears::Pointy;
  pet.petTemplate.tail = true;
  PetIcon& icon = PetIcon::Show(image, &pet);
  EXPECT_EQ(image.sprite, "pet_nova");
  // The host image keeps the sprite name but is fully transparent, so what is seen is the creature
  // drawn by the child parts.
  EXPECT_EQ(image.color.a, 0.0f);
  EXPECT_GT(icon.body->color.r, 0.9f);
  EXPECT_GT(icon.body->color.g, 0.9f) << "gold";
  EXPECT_TRUE(icon.tail->gameObject().activeSelf());
  EXPECT_TRUE(icon.ears[0]->gameObject().activeSelf());
  // The parts take no pointer hits, so they cannot catch a tap meant for the cell they cover.
  EXPECT_FALSE(icon.body->raycastTarget);

  pet.level = 2;
  // A default template has neither ears nor tail, so the second Show must hide parts that the
  // first one turned on.
  pet.petTemplate = {};
  PetIcon& again = PetIcon::Show(image, &pet);
  EXPECT_EQ(&again, &icon) << "the parts are made once";
  EXPECT_LT(icon.body->color.r, 0.3f) << "cyan";
  EXPECT_FALSE(icon.tail->gameObject().activeSelf());
  EXPECT_FALSE(icon.ears[0]->gameObject().activeSelf());
  // Counted after two calls, so a second set of parts would show here. Hidden parts are included.
  EXPECT_EQ(o.transform().childCount(), 9);

  // A null pet hides the parts without destroying them, so icon can still be read afterwards.
  PetIcon::Show(image, nullptr);
  EXPECT_FALSE(icon.body->gameObject().activeSelf());
}

}  // namespace
