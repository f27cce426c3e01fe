/*
 * Fills one cell from the catalogue and passes its clicks on to the panel and its equip requests
 * to PetsControl. The panel calls Initialize each time it takes a cell from the pool and Default
 * when it puts one back.
 */
#include "game/ui/PetInventoryItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/NumberCulture.h"
#include "game/economy/NumberFormat.h"
#include "game/economy/PetsControl.h"
#include "game/services/AudioControl.h"
#include "game/ui/PetIcon.h"
#include "game/ui/PetInventory.h"

std::string PetInventoryItem::MultiplyText(float multiply) {
  const NumberCulture& culture = NumberCulture::Current();
  std::string s = NumberFormat::Fixed(multiply, 1, culture);
  // Formatted text without a separator gets one and a zero, so "2" becomes "2.0", or "2,0" where
  // the culture uses a comma.
  if (s.find(culture.decimalSeparator) == std::string::npos) s += culture.decimalSeparator + "0";
  return "x" + s;
}

void PetInventoryItem::Initialize(int petId, int ins, bool isEquiped) {
  id = petId;
  instanceId = ins;
  const PetData* data = PetsControl::instance ? PetsControl::instance->GetPetData(id) : nullptr;
  level = data ? data->level : 0;
  multiply = data ? data->multiply : 0;
  if (icon) PetIcon::Show(*icon, data);
  if (multiText) multiText->text = MultiplyText(multiply);
  isEquipped = isEquiped;
  if (equipObj) equipObj->setActive(isEquipped);
}

void PetInventoryItem::SelectBtn() {
  if (AudioControl::Instance) AudioControl::Instance->PlaySelect();
  Select();
}

void PetInventoryItem::Select() {
  // The panel goes first: it takes the highlight off the previous cell before this one lights up.
  if (panel) panel->SelectPet(this);
  if (selectedObj) selectedObj->setActive(true);
}

void PetInventoryItem::Deselect() {
  if (selectedObj) selectedObj->setActive(false);
}

// Keeps a reused cell from coming back highlighted.
void PetInventoryItem::Default() {
  if (selectedObj) selectedObj->setActive(false);
}

bool PetInventoryItem::Equip() {
  // A refusal leaves flag and badge untouched, so they change only together with PetsControl.
  if (!PetsControl::instance || !PetsControl::instance->EquipPet(id, instanceId)) return false;
  isEquipped = true;
  if (equipObj) equipObj->setActive(true);
  return true;
}

bool PetInventoryItem::Unequip() {
  if (!PetsControl::instance || !PetsControl::instance->UnequipPet(id, instanceId)) return false;
  isEquipped = false;
  if (equipObj) equipObj->setActive(false);
  return true;
}
