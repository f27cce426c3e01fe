#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/economy/PetInventoryCounters.h"
#include "game/economy/PetMap.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
class World;
}  // namespace engine

class PetInventoryItem;

// The inventory panel: every owned pet copy as a cell (equipped first, then by multiplier,
// tier, id and copy), the selected copy's details, and Equip, Unequip, Delete, Equip Best and
// Close, each acting after its interstitial placement. Cells are pooled for the scene and laid
// out in a grid in sibling order; rows beyond the grid's height are reached with the scroll
// buttons. The component sits on the panel's own object, which opening shows.
class PetInventory : public engine::Component, public PetInventoryCounters {
 public:
  // The cell template: a layout document whose one top-level element is a cell with "Icon"
  // (an Image), "MultiText" (a Text), "Selected" and "Equipped", and a Button on itself.
  struct ItemTemplate {
    std::string file;  // "content/ui/inventory_item.json", as messages name it
    std::string text;
  };

  std::shared_ptr<const ItemTemplate> itemTemplate;
  engine::Transform* parItem = nullptr;  // the cells' container; screen order is sibling order
  PetInventoryItem* selectedItem = nullptr;
  PetInventoryItem* lastEquipItem = nullptr;   // what the Equip button unequips first
  std::vector<PetInventoryItem*> activeItems;  // in display order after sorting
  std::vector<PetInventoryItem*> pool;         // released cells, last released on top
  engine::Text* nameTxt = nullptr;
  engine::Text* multi = nullptr;
  engine::Image* icon = nullptr;
  engine::GameObject* btnEquip = nullptr;
  engine::GameObject* btnUnequip = nullptr;
  engine::GameObject* objNull = nullptr;  // placeholder while nothing is owned
  engine::Text* countEquip = nullptr;
  engine::Text* countOwn = nullptr;

  // The grid: columns and visible rows, the gap between cells and the first row shown.
  int columns = 4;
  int rows = 3;
  float spacing = 20;
  int firstRow = 0;
  engine::GameObject* btnUp = nullptr;
  engine::GameObject* btnDown = nullptr;

  // The inventory button: button sound, Init, show the panel.
  void Open();
  bool IsOpen() const;
  // Rebuilds the cells from the collection and pushes the owned counter.
  void Init();
  void BuildListFromOwnedPets(const PetMap<int>* ownedPets);
  void SelectPet(PetInventoryItem* item);
  // The selection's name, "x" multiplier, icon, and Equip or Unequip.
  void InitPanel();
  void UpdateCountEquip(int c, int m) override;
  void UpdateCountOwn(int c, int m) override;

  void EquipBtn();
  void UnequipBtn();
  void DeleteBtn();
  void EquipBest();
  void CloseBtn();

  PetInventoryItem* GetItem();
  void ReleaseItem(PetInventoryItem* item);
  void ReleaseAllActive();
  void SortAndApplySibling();
  // Moves the grid by whole rows, kept within the list.
  void ScrollBy(int rowsDelta);
  int RowCount() const;

  // Builds one cell from the template under `parent` and binds it. On a fault answers null
  // with the binding faults in `error`.
  static PetInventoryItem* MakeItem(engine::World& world, const ItemTemplate& tpl,
                                    engine::Transform* parent, std::string& error);

 private:
  void LayoutCells();
};
