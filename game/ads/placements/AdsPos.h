#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The advertisement placements. Member names double as placement-table keys and as the
// analytics value "position_ads", so they are spelled exactly as the table and the reports
// expect.
enum class AdsPos : std::int32_t {
  btnCloseSetting = 0,
  btnRespawn = 1,
  interactWin = 2,
  breakStay = 3,
  interactPass = 4,
  btnNoUnlock = 5,
  btnGoNow = 6,
  rwUnlock = 7,
  rwSpeed = 8,
  rwTrigger = 9,
  rwGacha = 10,
  btnCloseInventory = 11,
  btnCloseShop = 12,
  btnClaim = 13,
  btnEquipBestPet = 14,
  btnEquipPet = 15,
  btnUnequipPet = 16,
  btnDeletePet = 17,
};

// The member name of a placement ("btnCloseShop"); empty for a value outside the enumeration.
std::string_view AdsPosName(AdsPos pos);
// The placement with exactly this member name (case-sensitive), if any.
std::optional<AdsPos> AdsPosFromName(std::string_view name);
