/*
 * Turns the owned-pet counts into a sorted, scrollable grid of pooled cells and runs the panel's
 * buttons on the selected one. A rebuild returns the active cells to the pool, takes one per owned
 * copy, sorts and lays them out, then selects the first, which fills the details. Button actions
 * run as callbacks after the ad step, so they read the selection when they run and not when the
 * button was pressed. PetsControl holds the equipped state; the cells mirror it.
 */
#include "game/ui/PetInventory.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/PetsControl.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/ui/PetIcon.h"
#include "game/ui/PetInventoryItem.h"

namespace {

// Interstitial in the break form at `pos`, then `onDone`; at once without advertising.
void throughAds(AdsPos pos, std::function<void()> onDone) {
  if (AdsManager::instance)
    AdsManager::instance->ShowForceAds(pos, true, std::move(onDone));
  else
    onDone();
}

void buttonSound() {
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
}

void show(engine::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

std::string counter(int c, int m) {
  return std::to_string(c) + "/" + std::to_string(m);
}

}  // namespace

PetInventoryItem* PetInventory::MakeItem(engine::World& world, const ItemTemplate& tpl,
                                         engine::Transform* parent, std::string& error) {
  engine::UiLayout layout;
  if (!engine::UiLayoutLoader::build(world, tpl.text, tpl.file, parent, layout, error))
    return nullptr;
  // The caller gets one cell back, so a template with several roots, or none, is refused and
  // whatever was built is destroyed.
  if (layout.roots().size() != 1) {
    error = tpl.file + ": the cell template needs exactly one top-level element";
    for (engine::GameObject* r : layout.roots()) world.destroy(*r);
    return nullptr;
  }
  engine::GameObject& root = *layout.roots().front();
  engine::UiLayoutBinder b(layout);
  auto* button = root.getComponent<engine::Button>();
  if (!button) b.fault(layout.elements().front().first, "needs a Button");
  auto* iconImage = b.get<engine::Image>("Icon", "an Image");
  auto* text = b.get<engine::Text>("MultiText", "a Text");
  engine::GameObject* selected = b.object("Selected");
  engine::GameObject* equipped = b.object("Equipped");
  // Checked once after the lookups, so that one message can report several faults. Destroying the
  // root leaves no half-bound cell under the container.
  if (!b.ok()) {
    error = b.message();
    world.destroy(root);
    return nullptr;
  }
  auto& item = root.addComponent<PetInventoryItem>();
  item.icon = iconImage;
  item.multiText = text;
  item.selectedObj = selected;
  item.equipObj = equipped;
  // The reference stays valid because the component sits on the same object as the button.
  button->addListener([&item] { item.SelectBtn(); });
  // Cells sit in the grid from the container's top-left corner.
  if (auto* r = root.getComponent<engine::RectTransform>()) {
    // With anchor and pivot both at the top left, LayoutCells can place a cell by plain column and
    // row offsets.
    r->anchorMin = r->anchorMax = {0, 1};
    r->pivot = {0, 1};
  }
  return &item;
}

bool PetInventory::IsOpen() const {
  return gameObject().activeSelf();
}

// The cells are rebuilt before the panel is activated, so it does not appear with the previous
// list.
void PetInventory::Open() {
  buttonSound();
  Init();
  gameObject().setActive(true);
}

void PetInventory::Init() {
  BuildListFromOwnedPets(PetsControl::instance ? &PetsControl::instance->GetOwnedPets() : nullptr);
  if (PetsControl::instance) PetsControl::instance->UpdateInventory();
}

// Takes the cell released last, or builds one when the pool is empty. Null means there is no
// template or the build failed; the list builder then skips that copy.
PetInventoryItem* PetInventory::GetItem() {
  PetInventoryItem* item = nullptr;
  if (!pool.empty()) {
    item = pool.back();
    pool.pop_back();
  } else {
    if (!itemTemplate) return nullptr;
    std::string error;
    item = MakeItem(world(), *itemTemplate, parItem, error);
    if (!item) {
      world().log().error("The inventory cell cannot be built: " + error);
      return nullptr;
    }
    item->panel = this;
  }
  item->transform().setParent(parItem, false);
  item->gameObject().setActive(true);
  return item;
}

// Leaves activeItems alone, which lets ReleaseAllActive loop over that list while releasing and
// clear it afterwards.
void PetInventory::ReleaseItem(PetInventoryItem* item) {
  if (!item) return;
  item->Default();
  item->gameObject().setActive(false);
  item->transform().setParent(parItem, false);
  pool.push_back(item);
}

void PetInventory::ReleaseAllActive() {
  for (PetInventoryItem* item : activeItems) ReleaseItem(item);
  activeItems.clear();
  selectedItem = nullptr;
}

void PetInventory::BuildListFromOwnedPets(const PetMap<int>* ownedPets) {
  ReleaseAllActive();
  firstRow = 0;
  // Null and an empty collection end the same way: the placeholder shows, and LayoutCells, with no
  // rows to count, hides both scroll buttons.
  if (!ownedPets || ownedPets->empty()) {
    show(objNull, true);
    LayoutCells();
    return;
  }
  show(objNull, false);
  PetsControl* pets = PetsControl::instance;
  for (const auto& [id, count] : *ownedPets) {
    // Copies are numbered from 1, so a pet with id 7 and count 2 becomes the cells (7, 1) and (7,
    // 2).
    for (int k = 1; k <= count; ++k) {
      PetInventoryItem* item = GetItem();
      if (!item) continue;
      const bool e = pets && pets->IsPetEquipped(id, k);
      if (e) lastEquipItem = item;
      item->Initialize(id, k, e);
      activeItems.push_back(item);
    }
  }
  SortAndApplySibling();
  if (!activeItems.empty()) activeItems.front()->Select();
}

void PetInventory::SortAndApplySibling() {
  // Equipped cells lead whatever their multiplier: an equipped x1.5 stands before an unequipped
  // x3.0. Of equal copies the lower instance number comes first.
  std::stable_sort(activeItems.begin(), activeItems.end(),
                   [](const PetInventoryItem* a, const PetInventoryItem* b) {
                     if (a->isEquipped != b->isEquipped) return a->isEquipped;
                     if (a->multiply != b->multiply) return a->multiply > b->multiply;
                     if (a->level != b->level) return a->level > b->level;
                     if (a->id != b->id) return a->id > b->id;
                     return a->instanceId < b->instanceId;
                   });
  for (std::size_t i = 0; i < activeItems.size(); ++i)
    activeItems[i]->transform().setSiblingIndex(static_cast<int>(i));
  LayoutCells();
}

int PetInventory::RowCount() const {
  const int n = static_cast<int>(activeItems.size());
  // Rounds up: 9 cells in 4 columns give (9 + 3) / 4 = 3 rows.
  return columns > 0 ? (n + columns - 1) / columns : 0;
}

void PetInventory::ScrollBy(int rowsDelta) {
  // With 14 cells, 4 columns and 3 visible rows there are 4 rows in all, so firstRow stays within
  // 0 and 1. A list that fits the grid keeps it at 0.
  firstRow = std::clamp(firstRow + rowsDelta, 0, std::max(0, RowCount() - rows));
  LayoutCells();
}

void PetInventory::LayoutCells() {
  firstRow = std::clamp(firstRow, 0, std::max(0, RowCount() - rows));
  for (std::size_t i = 0; i < activeItems.size(); ++i) {
    PetInventoryItem* item = activeItems[i];
    auto* r = item->gameObject().getComponent<engine::RectTransform>();
    // Cell 9 with 4 columns and firstRow 1 lands in row 1, column 1; at size 100 and spacing 20
    // that is (120, -120), y being negative because rows run downwards.
    const int row = static_cast<int>(i) / columns - firstRow;
    const int col = static_cast<int>(i) % columns;
    const bool inView = row >= 0 && row < rows;
    item->gameObject().setActive(inView);
    if (r && inView) {
      const glm::vec2 size = r->sizeDelta;
      r->anchoredPosition = {static_cast<float>(col) * (size.x + spacing),
                             -static_cast<float>(row) * (size.y + spacing)};
    }
  }
  show(btnUp, firstRow > 0);
  show(btnDown, firstRow + rows < RowCount());
}

// Selecting the current cell again skips Deselect but still refreshes the details. The new cell's
// highlight is left to its own Select.
void PetInventory::SelectPet(PetInventoryItem* item) {
  if (selectedItem && selectedItem != item) selectedItem->Deselect();
  selectedItem = item;
  InitPanel();
}

// Without catalogue data the name is empty, the multiplier reads zero and the creature is hidden.
// Equip or Unequip is chosen by asking PetsControl, not from the cell's flag.
void PetInventory::InitPanel() {
  if (!selectedItem) return;
  PetsControl* pets = PetsControl::instance;
  const PetData* data = pets ? pets->GetPetData(selectedItem->id) : nullptr;
  if (nameTxt) nameTxt->text = data ? data->name : std::string();
  if (multi) multi->text = PetInventoryItem::MultiplyText(data ? data->multiply : 0);
  if (icon) PetIcon::Show(*icon, data);
  const bool equipped = pets && pets->IsPetEquipped(selectedItem->id, selectedItem->instanceId);
  show(btnEquip, !equipped);
  show(btnUnequip, equipped);
}

void PetInventory::UpdateCountEquip(int c, int m) {
  if (countEquip) countEquip->text = counter(c, m);
}

void PetInventory::UpdateCountOwn(int c, int m) {
  if (countOwn) countOwn->text = counter(c, m);
}

// The event is logged on the press, before the ad and whether or not the equip succeeds. The grid
// is not sorted again, so the cell keeps its place until the next rebuild.
void PetInventory::EquipBtn() {
  if (FirebaseAnalyticsControl::Instance) FirebaseAnalyticsControl::Instance->LogEventEquipPet();
  buttonSound();
  throughAds(AdsPos::btnEquipPet, [this] {
    if (!selectedItem) return;
    if (lastEquipItem) lastEquipItem->Unequip();
    if (selectedItem->Equip()) {
      lastEquipItem = selectedItem;
      show(btnEquip, false);
      show(btnUnequip, true);
    }
  });
}

void PetInventory::UnequipBtn() {
  buttonSound();
  throughAds(AdsPos::btnUnequipPet, [this] {
    if (selectedItem && selectedItem->Unequip()) {
      show(btnEquip, true);
      show(btnUnequip, false);
    }
  });
}

void PetInventory::DeleteBtn() {
  buttonSound();
  throughAds(AdsPos::btnDeletePet, [this] {
    if (!selectedItem || !PetsControl::instance) return;
    PetsControl::instance->DeletePet(selectedItem->id, selectedItem->instanceId);
    // The copy's cell has to go, so the whole list is rebuilt; this also scrolls to the top and
    // selects the first cell.
    Init();
  });
}

void PetInventory::EquipBest() {
  buttonSound();
  throughAds(AdsPos::btnEquipBestPet, [this] {
    if (!PetsControl::instance) return;
    PetsControl::instance->EquipBest();
    // Badges and sort order can both change here, hence a rebuild instead of updating single
    // cells.
    BuildListFromOwnedPets(&PetsControl::instance->GetOwnedPets());
  });
}

// Only hides the panel; the cells stay as they are until the next Open rebuilds them.
void PetInventory::CloseBtn() {
  throughAds(AdsPos::btnCloseInventory, [this] { gameObject().setActive(false); });
}
