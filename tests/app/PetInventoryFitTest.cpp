// The inventory panel read at the window sizes the game is played at: with every pet of the
// catalogue in turn, no text of the panel runs out of its box and no two of its controls
// overlap, measured with the shipped font as the renderer lays it out.
#ifdef TIDE_HAVE_DESKTOP

#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/Param.h"
#include "game/economy/PetData.h"
#include "game/economy/PetsControl.h"
#include "game/ui/PetInventory.h"
#include "game/ui/PetInventoryItem.h"
#include "game/ui/PlayScreen.h"

namespace {

const std::string kContent = std::string(TIDE_SOURCE_DIR) + "/content";

// Loads the shipped font for measuring. `ok` stays false when the file is missing, empty or
// refused by stb_truetype. `info` points into `bytes`, so the buffer must stay unchanged for as
// long as the font is used, and a copied Font would still point at the first one's buffer.
struct Font {
  Font() {
    std::ifstream in(kContent + "/fonts/DejaVuSans.ttf", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    ok = !bytes.empty() && stbtt_InitFont(&info, bytes.data(), 0) != 0;
  }
  // Width of one line at `size` pixels, as the glyph baker's advances add up.
  float width(const std::string& line, float size) const {
    // Turns font units into pixels, so that the font's ascent to descent spans `size` pixels.
    const float scale = stbtt_ScaleForPixelHeight(&info, size);
    float w = 0;
    // Goes byte by byte and measures anything outside 32 to 127 as a question mark, so a two-byte
    // UTF-8 character counts as two of them. Kerning is not added.
    for (unsigned char c : line) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&info, c < 32 || c >= 128 ? '?' : c, &advance, &bearing);
      w += static_cast<float>(advance) * scale;
    }
    return w;
  }
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  bool ok = false;
};

// Starts with one empty line, so the result is never empty. A trailing break counts too: "a\n"
// gives "a" and "", and the height check then allows for two lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\n')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// The comparisons are strict, so boxes that merely touch do not overlap: with spans 0 to 10 and 10
// to 20, 10 < 10 is false.
bool overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Every text shown under `root` fits its box: the widest line and the lines' height.
void expectTextsFit(engine::GameObject& root, const Font& font, float scale,
                    const std::string& where) {
  for (auto* t : root.getComponentsInChildren<engine::Text>()) {
    if (t->text.empty()) continue;
    const engine::UiRect r = t->gameObject().getComponent<engine::RectTransform>()->screenRect();
    // Font sizes are in canvas units while the box is in screen pixels, hence the scale.
    const float size = static_cast<float>(t->fontSize) * scale;
    const auto ls = lines(t->text);
    float widest = 0;
    for (const auto& l : ls) widest = std::max(widest, font.width(l, size));
    // Half a pixel of slack absorbs rounding in the layout.
    EXPECT_LE(widest, r.size().x + 0.5f)
        << where << ": '" << t->text << "' runs out of " << t->gameObject().name();
    // A line takes 1.15 times the font size. Two lines at 20 pixels need 46, so a box of 45.5 or
    // more passes.
    EXPECT_LE(size * 1.15f * static_cast<float>(ls.size()), r.size().y + 0.5f)
        << where << ": '" << t->text << "' is taller than " << t->gameObject().name();
  }
}

// The controls directly under `parent` that are shown stand apart.
void expectApart(engine::GameObject& parent, const std::vector<std::string>& skip,
                 const std::string& where) {
  // Hidden children are left out because they cannot collide on screen, and so are the names in
  // `skip`, which are allowed to lie over their siblings.
  std::vector<engine::GameObject*> shown;
  for (engine::Transform* c : parent.transform().children()) {
    engine::GameObject& o = c->gameObject();
    if (!o.activeInHierarchy()) continue;
    if (std::find(skip.begin(), skip.end(), o.name()) != skip.end()) continue;
    shown.push_back(&o);
  }
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      // Starting j after i tests each pair once and no control against itself: four controls give
      // six checks.
      auto a = shown[i]->getComponent<engine::RectTransform>()->screenRect();
      auto b = shown[j]->getComponent<engine::RectTransform>()->screenRect();
      EXPECT_FALSE(overlap(a, b)) << where << ": " << shown[i]->name() << " overlaps "
                                  << shown[j]->name();
    }
}

TEST(PetInventoryFit, EveryPetReadsWithoutClippedTextsOrOverlaps) {
  Font font;
  ASSERT_TRUE(font.ok);
  auto catalogue = std::make_shared<PetsData>();
  std::string error;
  ASSERT_TRUE(PetsData::Load(kContent, *catalogue, error)) << error;
  PlayScreenLayouts layouts;
  ASSERT_TRUE(PlayScreenLayouts::Load(kContent, layouts, error)) << error;

  // Declared before the world, which keeps a pointer to it, so the store is destroyed after the
  // world.
  engine::MemoryStore store;
  engine::World world;
  world.setService<engine::Store>(&store);
  // A copy of every pet, the first five equipped (their badges shown).
  std::string owned = "{";
  // Builds {"0":1,"1":1,...}, with a comma before every id but the first.
  for (int id = 0; id < catalogue->size(); ++id)
    owned += (id ? ",\"" : "\"") + std::to_string(id) + "\":1";
  store.setString(Param::OWNED_PETS, owned + "}");
  store.setString(Param::USING_PETS, R"({"0":[1],"1":[1],"2":[1],"3":[1],"4":[1]})");
  PlayScreen screen;
  ASSERT_TRUE(PlayScreen::Build(world, layouts, screen, error)) << error;
  auto& pets = world.createObject("PetsControl").addComponent<PetsControl>();
  // The catalogue and the screen binding are in place before the first step, so no frame runs with
  // them unset.
  pets.petsData = catalogue;
  screen.BindPets(&pets);
  world.step(1.0 / 60);
  PetInventory& panel = *screen.petInventory;
  panel.Open();
  panel.UpdateCountEquip(5, 5);
  engine::GameObject& root = panel.gameObject();
  engine::GameObject& main = root.transform().find("Main")->gameObject();
  engine::GameObject& details = root.transform().find("Details")->gameObject();
  auto* canvas = screen.canvas->getComponent<engine::Canvas>();

  for (glm::vec2 size : {glm::vec2(1280, 720), glm::vec2(640, 360), glm::vec2(1920, 1080)}) {
    // Has to come before the scale is read, since both the scale and the boxes depend on the
    // window size.
    canvas->screenSize = size;
    const float scale = canvas->scaleFactor();
    const std::string where =
        std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    // Walks a copy of the list, so the loop stays valid even if scrolling or selecting changes the
    // panel's own.
    for (PetInventoryItem* cell : std::vector<PetInventoryItem*>(panel.activeItems)) {
      // Cells scrolled out of view are inactive. Going through them in list order, one scroll step
      // is enough to bring the next one in.
      if (!cell->gameObject().activeInHierarchy()) panel.ScrollBy(1);
      cell->Select();
      // Measures the whole panel again after each selection, because the details show the selected
      // pet's texts and a long name may fail where a short one fits.
      expectTextsFit(root, font, scale, where + " " + catalogue->pets[cell->id].name);
    }
    expectApart(main, {"ObjNull"}, where);
    expectApart(details, {}, where);
    // Looks at the cells left in view at the end of the list; hidden ones are passed over.
    for (PetInventoryItem* cell : panel.activeItems)
      if (cell->gameObject().activeInHierarchy())
        expectApart(cell->gameObject(), {"Selected", "Inner"}, where + " cell");
    // The loop above only scrolls down, so this returns to the top for the next window size.
    panel.ScrollBy(-100);
  }
  // The placeholder's text too.
  panel.BuildListFromOwnedPets(nullptr);
  // The canvas still has the last size of the loop, 1920x1080, so the placeholder is measured at
  // that one.
  expectTextsFit(root, font, canvas->scaleFactor(), "placeholder");
}

}  // namespace

#endif
