#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/economy/PetData.h"
#include "game/economy/PetMap.h"

namespace engine {
class Transform;
}

class Pet;
class PetInventoryCounters;
class PetShop;

// The pet collection: which pets are owned and how many copies, which copies are equipped, the
// followers of the equipped copies in their slots and the income multiplier they give. Copies
// of a pet are numbered 1 to n (the instance number); deleting one renumbers those above it.
// Both maps are stored as compact JSON under Param::OWNED_PETS and Param::USING_PETS, in their
// insertion order, which is also the order in which followers take their slots. One per game
// scene, reached through `instance`.
class PetsControl : public engine::Component {
 public:
  static PetsControl* instance;

  std::shared_ptr<const PetsData> petsData;      // the catalogue (scene-set)
  PetMap<int> ownedPets;                         // pet id -> copies owned (>= 1)
  PetMap<std::vector<int>> usingPets;            // pet id -> equipped instance numbers (non-empty)
  int maxPets = 5;                               // most copies equipped at once
  float multiply = 1;                            // 1 + the equipped followers' bonuses
  std::vector<engine::Transform*> posFollow;     // follow anchors, one per slot (scene-set)
  std::vector<bool> occupied;                    // slot occupancy, maxPets flags
  std::vector<Pet*> usingPetsInstance;           // spawned followers
  PetInventoryCounters* petInventory = nullptr;  // the inventory panel's counters, or none
  PetShop* petShop = nullptr;                    // the egg shop panel, or none

  void awake() override;
  void start() override;  // Init
  void onDestroy() override;

  // First frame: loads both maps, spawns the followers of the equipped copies and pushes the
  // equipped counter.
  void Init();

  // Replaces both maps from the store. Absent keys and JSON null read as empty. Text that is
  // not a record of the right shape loads the whole collection as empty, with one warning, and
  // stays stored until the next change rewrites it. Ids outside the catalogue are dropped with
  // a warning.
  void LoadData();
  // Writes usingPets under USING_PETS and flushes the store.
  void Save();
  // One more copy of pet `id` (next instance number, not equipped); writes OWNED_PETS. An id
  // outside the catalogue is refused with a warning.
  void AddPet(int id);
  // Removes copy `ins` of pet `id`, renumbering the copies above it, writes both maps, flushes
  // and rebuilds the followers. An id not owned or an instance number outside 1..count is
  // ignored.
  void DeletePet(int id, int ins);
  // The equipped-record part of a deletion: drops `deletedIns` from usingPets[id] and lowers
  // the numbers above it.
  void RemoveUsingRecordAndRemap(int id, int deletedIns);
  bool IsPetEquipped(int id, int instanceId) const;
  PetMap<int>& GetOwnedPets() { return ownedPets; }

  // Catalogue lookups; null, "" or 0 for an id outside the catalogue.
  const PetData* GetPetData(int id) const;
  std::string GetPetThumbById(int id) const;
  std::string GetPetNameById(int id) const;
  int GetLevelById(int id) const;
  float GetRatioById(int id) const;
  int CatalogueSize() const { return petsData ? petsData->size() : 0; }

  // Pushes the owned counter (kinds of pet, catalogue size) to the panel.
  void UpdateInventory();

  // Equips copy `instanceId` of pet `id` in the lowest free slot: false (with the warning
  // "Max pets limit reached." or "No free slot to spawn pet.") when full, false silently when
  // already equipped.
  bool EquipPet(int id, int instanceId);
  // Unequips a copy; false when it is not equipped. The freed slot is the next one filled.
  bool UnequipPet(int id, int ins);
  // Rereads the store, then equips the first copies of the owned pets with the largest bonus
  // (the larger id first among equal ones) up to maxPets, and rebuilds the followers.
  void EquipBest();
  // Destroys every follower and spawns them again from usingPets in its order, slot by slot;
  // records beyond the slots get no follower and no income share.
  void RebuildUsingPetsInstances();
  // Destroys every follower object still present.
  void ClearUsingInstances();
  // The lowest slot not occupied and with an anchor, or -1.
  int GetFreeSlotIndex() const;

 private:
  void SpawnFollower(int id, int k, int slot);
  void PushEquipCount();
  void WriteOwned();
  void WriteUsing();
  std::set<std::string> warnedDamaged_;  // damaged stored texts already reported
};
