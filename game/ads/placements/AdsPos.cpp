/*
 * Maps placements to their text names and back through one table, whose strings serve as keys in
 * the placement table.
 */
#include "game/ads/placements/AdsPos.h"

#include <array>

namespace {
// The index is the enum value, so the order here must follow AdsPos.
constexpr std::array<std::string_view, 18> kNames = {
    "btnCloseSetting", "btnRespawn",        "interactWin",  "breakStay", "interactPass",
    "btnNoUnlock",     "btnGoNow",          "rwUnlock",     "rwSpeed",   "rwTrigger",
    "rwGacha",         "btnCloseInventory", "btnCloseShop", "btnClaim",  "btnEquipBestPet",
    "btnEquipPet",     "btnUnequipPet",     "btnDeletePet",
};
}  // namespace

std::string_view AdsPosName(AdsPos pos) {
  auto i = static_cast<std::int32_t>(pos);
  // A value outside the table gives an empty name instead of reading past the array.
  if (i < 0 || i >= static_cast<std::int32_t>(kNames.size())) return {};
  return kNames[static_cast<std::size_t>(i)];
}

std::optional<AdsPos> AdsPosFromName(std::string_view name) {
  // The match is exact, including case.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<AdsPos>(i);
  return std::nullopt;
}
