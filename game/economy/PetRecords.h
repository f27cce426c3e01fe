#pragma once

#include <string>
#include <vector>

#include "game/economy/PetMap.h"

// The stored pet collections, as JSON objects keyed by pet id in their slot order:
// OWNED_PETS maps an id to the copies owned, USING_PETS to the equipped instance numbers.
// A reader answers false with the reason when the text is not such a record (JSON null is an
// empty one); what a writer writes reads back the same.
bool ReadOwnedPets(const std::string& text, PetMap<int>& out, std::string& why);
bool ReadUsingPets(const std::string& text, PetMap<std::vector<int>>& out, std::string& why);
std::string WriteOwnedPets(const PetMap<int>& owned);
std::string WriteUsingPets(const PetMap<std::vector<int>>& equipped);
