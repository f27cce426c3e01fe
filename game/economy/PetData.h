#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

// What a pet's follower is built from: a small creature of shapes in its tier's colour, with
// the follow rates it starts from (lowered per slot when it is spawned).
struct PetTemplate {
  enum class Body { Sphere, Box, Capsule };
  enum class Ears { None, Pointy, Round };

  Body body = Body::Sphere;
  float size = 0.6f;  // body height in world units
  Ears ears = Ears::None;
  bool tail = false;
  float speed = 5;          // position follow rate per second
  float rotationSpeed = 5;  // rotation follow rate per second
};

// One catalogue entry.
struct PetData {
  std::string name;
  int level = 1;       // rarity tier: 1 Common, 2 Rare, 3 Epic, 4 Legend
  float multiply = 0;  // income bonus while a copy is equipped
  float ratio = 1;     // weight in an egg's draw
  std::string icon;    // sprite name of the thumbnail
  PetTemplate petTemplate;

  // The colour of a tier (the rarity colours); grey for a level outside 1 to 4.
  static glm::vec4 TierColor(int level);
};

// The pet catalogue: a pet's id is its position in `pets`, counted from 0.
struct PetsData {
  std::vector<PetData> pets;

  int size() const { return static_cast<int>(pets.size()); }
  bool Has(int id) const { return id >= 0 && id < size(); }
  // The entry of `id`, or null when the id is outside the catalogue.
  const PetData* Find(int id) const {
    return Has(id) ? &pets[static_cast<std::size_t>(id)] : nullptr;
  }

  // Reads and checks <contentRoot>/pets/pets.json. On a fault answers false with one message
  // "<file>: <entry>: <fault>" (e.g. "content/pets/pets.json: pets[3]: missing 'ratio'") and
  // leaves `out` untouched. Never throws.
  static bool Load(const std::filesystem::path& contentRoot, PetsData& out, std::string& error);
  // The catalogue document itself; `fileName` starts the messages. Unknown members are faults.
  static bool Parse(std::string_view text, const std::string& fileName, PetsData& out,
                    std::string& error);
};
