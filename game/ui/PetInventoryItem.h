#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class PetInventory;

// One cell of the inventory panel: one owned copy (pet id and instance number) with its icon,
// multiplier and the equipped badge. Pooled by the panel.
class PetInventoryItem : public engine::Component {
 public:
  int id = 0;
  int instanceId = 0;
  int level = 0;            // sort key, from the catalogue
  float multiply = 0;       // sort key, from the catalogue
  bool isEquipped = false;  // as filled; kept by the cell's own Equip and Unequip
  engine::Image* icon = nullptr;
  engine::Text* multiText = nullptr;
  engine::GameObject* selectedObj = nullptr;  // selection highlight
  engine::GameObject* equipObj = nullptr;     // equipped badge
  PetInventory* panel = nullptr;              // the panel that made it

  void Initialize(int id, int ins, bool isEquiped);
  // The cell's button: the select sound, then Select.
  void SelectBtn();
  // Makes this the panel's selection and shows the highlight.
  void Select();
  void Deselect();
  void Default();
  // Through PetsControl; on success the flag and the badge follow.
  bool Equip();
  bool Unequip();

  // "x" and the multiplier with exactly one decimal ("x1.5", "x2.0"), in the current culture.
  static std::string MultiplyText(float multiply);
};
