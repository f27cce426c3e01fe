#pragma once

// A small scene for the pet collection: an in-memory store, a catalogue, a PetsControl with
// five follow anchors on a stand-in character, and a panel that records the counters.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "game/economy/Param.h"
#include "game/economy/Pet.h"
#include "game/economy/PetInventoryCounters.h"
#include "game/economy/PetsControl.h"

class RecordingCounters : public PetInventoryCounters {
 public:
  std::string equip = "-";
  std::string own = "-";
  void UpdateCountEquip(int c, int m) override {
    equip = std::to_string(c) + "/" + std::to_string(m);
  }
  void UpdateCountOwn(int c, int m) override { own = std::to_string(c) + "/" + std::to_string(m); }
};

struct PetsScene {
  struct Entry {
    float multiply;
    int level;
  };

  // `n` pets; pet i has multiply 0.1 * (i + 1) and level 1 + i % 4 unless given.
  static std::shared_ptr<PetsData> Catalogue(int n) {
    std::vector<Entry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({0.1f * static_cast<float>(i + 1), 1 + i % 4});
    return Catalogue(entries);
  }
  static std::shared_ptr<PetsData> Catalogue(const std::vector<Entry>& entries) {
    auto data = std::make_shared<PetsData>();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      PetData p;
      p.name = "Pet" + std::to_string(i);
      p.level = entries[i].level;
      p.multiply = entries[i].multiply;
      p.ratio = 10;
      p.icon = "pet_" + std::to_string(i);
      data->pets.push_back(p);
    }
    return data;
  }

  engine::World world;
  engine::MemoryStore store;
  RecordingCounters counters;
  engine::GameObject* character = nullptr;
  PetsControl* pets = nullptr;

  PetsScene() { world.setService<engine::Store>(&store); }

  // A PetsControl with `anchors` follow anchors on a new "Character" object, in `world`.
  static PetsControl& AddTo(engine::World& world, std::shared_ptr<const PetsData> catalogue,
                            int anchors = 5) {
    auto& character = world.createObject("Character");
    auto& pets = world.createObject("PetsControl").addComponent<PetsControl>();
    pets.petsData = std::move(catalogue);
    for (int k = 0; k < anchors; ++k) {
      auto& a = world.createObject("PetFollow" + std::to_string(k), &character.transform());
      a.transform().setLocalPosition({-1.0f + static_cast<float>(k), 0, -2.0f});
      pets.posFollow.push_back(&a.transform());
    }
    return pets;
  }

  // Builds and steps the first frame (the collection loads then). Store values go in before.
  PetsControl& Build(std::shared_ptr<const PetsData> catalogue = Catalogue(12), int anchors = 5) {
    pets = &AddTo(world, std::move(catalogue), anchors);
    pets->petInventory = &counters;
    character = world.find("Character");
    world.step(1.0 / 60);
    return *pets;
  }

  std::string Owned() const { return store.getString(Param::OWNED_PETS, "<absent>"); }
  std::string Using() const { return store.getString(Param::USING_PETS, "<absent>"); }

  // "id/instance@slot" of every follower, in list order.
  std::string Followers() const {
    std::string out;
    for (const Pet* p : pets->usingPetsInstance) {
      if (!out.empty()) out += ' ';
      out += std::to_string(p->id) + "/" + std::to_string(p->instanceId) + "@" +
             std::to_string(p->indexSpawn);
    }
    return out;
  }
};
