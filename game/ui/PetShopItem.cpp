#include "game/ui/PetShopItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/EggDraw.h"
#include "game/economy/NumberFormat.h"
#include "game/economy/PetsControl.h"
#include "game/ui/PetIcon.h"

namespace {

// Fixed point with exactly one decimal ("F1"): 60 -> "60.0", 2.25 -> "2.3".
std::string OneDecimal(float v) {
  const NumberCulture& culture = NumberCulture::Current();
  std::string s = NumberFormat::Fixed(v, 1, culture);
  if (s.find(culture.decimalSeparator) == std::string::npos) s += culture.decimalSeparator + "0";
  return s;
}

}  // namespace

void PetShopItem::InitItem(float weight, int id, int level) {
  // The weight as it is, not a share of the egg's total.
  if (rateTxt) rateTxt->text = OneDecimal(weight) + "%";
  if (thumb && PetsControl::instance) PetIcon::Show(*thumb, PetsControl::instance->GetPetData(id));
  if (typeTxt) {
    typeTxt->text = RarityText(level);
    typeTxt->color = RarityColor(level);
  }
}
