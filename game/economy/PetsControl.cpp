/*
 * Keeps two id-keyed maps, owned counts and equipped instance numbers, in step with the store and
 * with the follower objects in the scene. Equipping, unequipping and deleting edit the maps first,
 * then write the store, then adjust the followers, and push the equipped counter last.
 * RebuildUsingPetsInstances derives all followers from the equipped map, while EquipPet and
 * UnequipPet touch a single one. The slot flags, the follower list and the income multiplier
 * describe the same followers, so they have to change together.
 */
#include "game/economy/PetsControl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "game/economy/Param.h"
#include "game/economy/Pet.h"
#include "game/economy/PetInventoryCounters.h"
#include "game/economy/PetRecords.h"

PetsControl* PetsControl::instance = nullptr;

void PetsControl::awake() {
  instance = this;
}

void PetsControl::start() {
  Init();
}

// The check matters when a newer collection awoke before this one was destroyed: its registration
// must survive.
void PetsControl::onDestroy() {
  if (instance == this) instance = nullptr;
}

// The order is fixed: the rebuild reads the usingPets that LoadData filled, and the counter shows
// the size of the follower list that the rebuild made.
void PetsControl::Init() {
  LoadData();
  occupied.assign(static_cast<std::size_t>(std::max(0, maxPets)), false);
  RebuildUsingPetsInstances();
  PushEquipCount();
}

// Both texts are read into local maps first. The members are filled only when neither text is
// damaged, so one bad record leaves both maps empty.
void PetsControl::LoadData() {
  PetMap<int> owned;
  PetMap<std::vector<int>> equipped;
  auto* store = world().service<engine::Store>();
  bool damaged = false;
  auto load = [&](const char* key, auto& map, auto read) {
    if (!store || !store->hasKey(key)) return;
    const std::string text = store->getString(key);
    std::string why;
    if (read(text, map, why)) return;
    damaged = true;
    map.clear();
    // The set holds key and text together, so loading the same damaged text again, as EquipBest
    // can, adds no second warning, while a different damaged text is reported.
    if (warnedDamaged_.insert(std::string(key) + '\n' + text).second)
      world().log().warning(std::string("Stored ") + key + " is damaged (" + why +
                            "): the pets start empty; the stored text is kept until the next "
                            "change.");
  };
  load(Param::OWNED_PETS, owned, ReadOwnedPets);
  load(Param::USING_PETS, equipped, ReadUsingPets);
  ownedPets.clear();
  usingPets.clear();
  if (damaged) return;  // no partial collection

  for (const auto& [id, count] : owned) {
    if (!GetPetData(id)) {
      world().log().warning("Stored OWNED_PETS: pet " + std::to_string(id) +
                            " is not in the catalogue; ignored.");
      continue;
    }
    // Keeps every loaded count at 1 or more, which the range 1..count in DeletePet and EquipBest
    // builds on.
    if (count < 1) {
      world().log().warning("Stored OWNED_PETS: pet " + std::to_string(id) + " has " +
                            std::to_string(count) + " copies; ignored.");
      continue;
    }
    ownedPets[id] = count;
  }
  for (auto& [id, list] : equipped) {
    if (!GetPetData(id)) {
      world().log().warning("Stored USING_PETS: pet " + std::to_string(id) +
                            " is not in the catalogue; ignored.");
      continue;
    }
    usingPets[id] = std::move(list);
  }
}

// Sets the text without flushing, so that DeletePet can write both maps and then flush once.
void PetsControl::WriteOwned() {
  auto* store = world().service<engine::Store>();
  if (!store) return;
  store->setString(Param::OWNED_PETS, WriteOwnedPets(ownedPets));
}

void PetsControl::WriteUsing() {
  auto* store = world().service<engine::Store>();
  if (!store) return;
  store->setString(Param::USING_PETS, WriteUsingPets(usingPets));
}

void PetsControl::Save() {
  WriteUsing();
  if (auto* store = world().service<engine::Store>()) store->flush();
}

void PetsControl::AddPet(int id) {
  if (!GetPetData(id)) {
    world().log().warning("AddPet: pet " + std::to_string(id) + " is not in the catalogue.");
    return;
  }
  // A missing id is appended with count 0 and then raised to 1; a known id keeps its place in the
  // order.
  ownedPets[id] += 1;
  WriteOwned();
}

// With three copies owned and 1 and 3 equipped, deleting copy 2 leaves two copies, with 1 and 2
// equipped.
void PetsControl::DeletePet(int id, int ins) {
  const int* count = ownedPets.find(id);
  if (!count || ins < 1 || ins > *count) return;
  RemoveUsingRecordAndRemap(id, ins);
  if (--ownedPets[id] <= 0) ownedPets.erase(id);
  WriteOwned();
  WriteUsing();
  if (auto* store = world().service<engine::Store>()) store->flush();
  // Followers carry instance numbers that may just have been lowered, so they are all spawned anew
  // from the remapped record.
  RebuildUsingPetsInstances();
  // A deleted equipped copy leaves the equipped set too: the counter must not go stale.
  PushEquipCount();
}

void PetsControl::RemoveUsingRecordAndRemap(int id, int deletedIns) {
  std::vector<int>* list = usingPets.find(id);
  if (!list) return;
  // Runs from the back so that an erase shifts only entries already handled. The index is signed
  // because the loop ends at -1. For {1, 3, 2} and deletedIns 2, the last entry goes, 3 becomes 2
  // and 1 stays, giving {1, 2}.
  for (auto i = static_cast<std::ptrdiff_t>(list->size()) - 1; i >= 0; --i) {
    int& k = (*list)[static_cast<std::size_t>(i)];
    if (k == deletedIns)
      list->erase(list->begin() + i);
    else if (k > deletedIns)
      --k;
  }
  // An id with nothing equipped must not linger as an empty list. The list pointer is dead after
  // this erase.
  if (list->empty()) usingPets.erase(id);
}

bool PetsControl::IsPetEquipped(int id, int instanceId) const {
  const std::vector<int>* list = usingPets.find(id);
  return list && std::find(list->begin(), list->end(), instanceId) != list->end();
}

const PetData* PetsControl::GetPetData(int id) const {
  return petsData ? petsData->Find(id) : nullptr;
}

std::string PetsControl::GetPetThumbById(int id) const {
  const PetData* p = GetPetData(id);
  return p ? p->icon : std::string();
}

std::string PetsControl::GetPetNameById(int id) const {
  const PetData* p = GetPetData(id);
  return p ? p->name : std::string();
}

int PetsControl::GetLevelById(int id) const {
  const PetData* p = GetPetData(id);
  return p ? p->level : 0;
}

float PetsControl::GetRatioById(int id) const {
  const PetData* p = GetPetData(id);
  return p ? p->ratio : 0.0f;
}

// Counts map entries, not copies: three copies of one pet and one of another push 2.
void PetsControl::UpdateInventory() {
  if (petInventory) petInventory->UpdateCountOwn(ownedPets.size(), CatalogueSize());
}

// Counts spawned followers rather than stored records, so records beyond the slots are not
// included.
void PetsControl::PushEquipCount() {
  if (petInventory)
    petInventory->UpdateCountEquip(static_cast<int>(usingPetsInstance.size()), maxPets);
}

int PetsControl::GetFreeSlotIndex() const {
  // A slot needs both a flag and an anchor: with five flags and three anchors only slots 0 to 2
  // are usable.
  const std::size_t slots = std::min(occupied.size(), posFollow.size());
  for (std::size_t i = 0; i < slots; ++i)
    if (!occupied[i]) return static_cast<int>(i);
  return -1;
}

// The caller must have checked that the id is in the catalogue and that the slot is free and has
// an anchor. The equipped record is the caller's task too.
void PetsControl::SpawnFollower(int id, int k, int slot) {
  const PetData* data = GetPetData(id);
  engine::Transform* anchor = posFollow[static_cast<std::size_t>(slot)];
  Pet& pet = Pet::Spawn(world(), *data, anchor->position());
  pet.Initialize(anchor, id, slot, k);
  occupied[static_cast<std::size_t>(slot)] = true;
  usingPetsInstance.push_back(&pet);
  multiply += data->multiply;
}

bool PetsControl::EquipPet(int id, int instanceId) {
  // Before Init has run there are no flags, and the slot search would find nothing.
  if (occupied.empty()) occupied.assign(static_cast<std::size_t>(std::max(0, maxPets)), false);
  if (static_cast<int>(usingPetsInstance.size()) >= maxPets) {
    world().log().warning("Max pets limit reached.");
    return false;
  }
  if (IsPetEquipped(id, instanceId)) return false;
  const int slot = GetFreeSlotIndex();
  if (slot < 0) {
    world().log().warning("No free slot to spawn pet.");
    return false;
  }
  // Has to come before the record is changed, because SpawnFollower reads the catalogue entry
  // directly. Each refusal above leaves the maps and the store as they were.
  if (!GetPetData(id)) {
    world().log().warning("EquipPet: pet " + std::to_string(id) + " is not in the catalogue.");
    return false;
  }
  usingPets[id].push_back(instanceId);
  Save();
  SpawnFollower(id, instanceId, slot);
  PushEquipCount();
  return true;
}

// Takes back one follower's slot and bonus and leaves the others where they stand; a multiplier of
// 1.75 falls to 1.5 when a pet with bonus 0.25 goes.
bool PetsControl::UnequipPet(int id, int ins) {
  std::vector<int>* list = usingPets.find(id);
  if (!list) return false;
  auto at = std::find(list->begin(), list->end(), ins);
  if (at == list->end()) return false;
  list->erase(at);
  if (list->empty()) usingPets.erase(id);
  Save();
  auto follower = std::find_if(usingPetsInstance.begin(), usingPetsInstance.end(),
                               [&](const Pet* p) { return p->id == id && p->instanceId == ins; });
  // A record beyond the slots has no follower and gave no income share: nothing to take back.
  if (follower != usingPetsInstance.end()) {
    Pet* pet = *follower;
    const auto slot = static_cast<std::size_t>(pet->indexSpawn);
    if (slot < occupied.size()) occupied[slot] = false;
    world().destroy(pet->gameObject());
    usingPetsInstance.erase(follower);
    if (const PetData* data = GetPetData(id)) multiply -= data->multiply;
  }
  PushEquipCount();
  return true;
}

void PetsControl::EquipBest() {
  LoadData();
  usingPets.clear();
  std::vector<int> ids;
  for (const auto& [id, count] : ownedPets) ids.push_back(id);
  // LoadData kept only ids found in the catalogue, so both lookups give an entry. Ids are unique,
  // so the tie-break makes the order complete.
  std::sort(ids.begin(), ids.end(), [this](int a, int b) {
    const float ma = GetPetData(a)->multiply;
    const float mb = GetPetData(b)->multiply;
    if (ma != mb) return ma > mb;
    return a > b;
  });
  // With maxPets 5, three copies of the best pet and four of the next, copies 1 to 3 of the first
  // and 1 to 2 of the second are equipped.
  int remaining = maxPets;
  for (int id : ids) {
    // Stopping before the map access below avoids creating an empty list for a pet that gets no
    // place.
    if (remaining <= 0) break;
    const int n = std::min(*ownedPets.find(id), remaining);
    std::vector<int>& list = usingPets[id];
    for (int k = 1; k <= n; ++k) list.push_back(k);
    remaining -= n;
  }
  Save();
  RebuildUsingPetsInstances();
  PushEquipCount();
}

// Empties the follower list but leaves the slot flags and the multiplier, which the rebuild
// resets. A follower already destroyed elsewhere is skipped.
void PetsControl::ClearUsingInstances() {
  for (Pet* pet : usingPetsInstance)
    if (pet && !pet->gameObject().destroyed()) world().destroy(pet->gameObject());
  usingPetsInstance.clear();
}

void PetsControl::RebuildUsingPetsInstances() {
  ClearUsingInstances();
  occupied.assign(static_cast<std::size_t>(std::max(0, maxPets)), false);
  // Back to the base value, since each SpawnFollower call adds its pet's bonus again.
  multiply = 1;
  // Slots are handed out without gaps, so a follower may move to another slot than the one it held
  // after single equips and unequips.
  std::size_t next = 0;
  const std::size_t slots = std::min(occupied.size(), posFollow.size());
  for (const auto& [id, list] : usingPets) {
    if (!GetPetData(id)) continue;
    for (int k : list) {
      if (next >= slots) return;
      SpawnFollower(id, k, static_cast<int>(next));
      ++next;
    }
  }
}
