#pragma once

// Keys of the stored settings shared by several parts of the game. Stored data depends on
// these exact texts.
struct Param {
  static constexpr const char* OWNED_PETS = "OWNED_PETS";  // pet id -> copies owned, JSON
  static constexpr const char* USING_PETS = "USING_PETS";  // pet id -> equipped copies, JSON
};
