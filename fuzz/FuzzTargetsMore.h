#pragma once

// Bodies of the fuzz targets for the remaining readers of outside input: level tuning,
// placement table, scene content, UI layouts, ad-network profiles, the pet catalogue, stored
// values, store files and HTTP answers. As in FuzzTargets.h, each answers false when an
// invariant breaks.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreReader.h"
#include "engine/ui/UiLayoutLoader.h"
#include "game/ads/placements/StructAdsConfig.h"
#include "game/content/SceneContentLoader.h"
#include "game/economy/PetData.h"
#include "game/economy/PetRecords.h"
#include "game/gameplay/LevelData.h"
#include "sdk/ads/AdNetworkProfile.h"
#include "sdk/remote/HttpAnswer.h"

namespace tide_fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Level tuning as the remote key carries it: any text gives a list (possibly empty), never a
// throw, and what the log says is valid text.
inline bool level(const std::uint8_t* data, std::size_t size) {
  engine::Log log;
  auto list = LevelData::ParseList(text(data, size), &log);
  for (const auto& line : log.history())
    if (engine::Log::quote(line.text, line.text.size() + 1) != line.text) return false;
  return list.size() <= size;
}

// The placement table: a refusal leaves the table as it was.
inline bool placement(const std::uint8_t* data, std::size_t size) {
  StructAdsConfig table;
  StructAdsConfig::Read r = StructAdsConfig::Parse(text(data, size), table);
  if (r != StructAdsConfig::Read::Table)
    return table.configBanner.has_value() && table.structAds.has_value() &&
           table.structAds->empty();
  return true;
}

// The maps document and the default tuning: a refusal always says why.
inline bool scene(const std::uint8_t* data, std::size_t size) {
  content::SceneContent c;
  std::string error;
  bool ok = content::SceneContentLoader::parseScene(text(data, size), "maps.json", c, error);
  if (!ok && error.empty()) return false;
  std::vector<LevelData> levels;
  error.clear();
  ok = content::SceneContentLoader::parseDefaultLevels(text(data, size), "levels.json", levels,
                                                       error);
  return ok || !error.empty();
}

// A UI layout built in a world of its own: a refusal says why and builds nothing.
inline bool layout(const std::uint8_t* data, std::size_t size) {
  engine::World world;
  engine::UiLayout out;
  std::string error;
  bool ok =
      engine::UiLayoutLoader::build(world, text(data, size), "layout.json", nullptr, out, error);
  return ok || !error.empty();
}

// An ad-network simulation profile.
inline bool adprofile(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto p = sdk::AdNetworkProfile::fromText(std::string(text(data, size)), &error);
  return p.has_value() || !error.empty();
}

// The pet catalogue: a refusal says why and leaves the catalogue untouched.
inline bool pets(const std::uint8_t* data, std::size_t size) {
  PetsData catalogue;
  std::string error;
  if (PetsData::Parse(text(data, size), "pets.json", catalogue, error)) return true;
  return !error.empty() && catalogue.size() == 0;
}

// A stored pet collection (the first byte picks owned copies or equipped instances): a refusal
// says why; what is read writes back as a text that reads the same and writes the same again.
template <class V>
bool petRecord(std::string_view text, bool (*read)(const std::string&, PetMap<V>&, std::string&),
               std::string (*write)(const PetMap<V>&)) {
  PetMap<V> first, again;
  std::string why;
  if (!read(std::string(text), first, why)) return !why.empty();
  const std::string written = write(first);
  if (!read(written, again, why)) return false;
  return again == first && write(again) == written;
}
inline bool petRecords(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return true;
  std::string_view rest = text(data + 1, size - 1);
  return data[0] & 1 ? petRecord<std::vector<int>>(rest, ReadUsingPets, WriteUsingPets)
                     : petRecord<int>(rest, ReadOwnedPets, WriteOwnedPets);
}

// A stored value of any kind read back through the checked reader: the answer always lies in
// the range asked for. The first byte picks the kind and the bounds, the rest is the value.
inline bool storedValue(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return true;
  engine::MemoryStore store;
  engine::Log log;
  const std::uint8_t pick = data[0];
  std::string_view rest = text(data + 1, size - 1);
  if ((pick & 3) == 0 && rest.size() >= sizeof(int)) {
    int v;
    std::memcpy(&v, rest.data(), sizeof v);
    store.setInt("k", v);
  } else if ((pick & 3) == 1 && rest.size() >= sizeof(float)) {
    float v;
    std::memcpy(&v, rest.data(), sizeof v);
    store.setFloat("k", v);
  } else if ((pick & 3) == 2) {
    store.setString("k", std::string(rest));
  }
  engine::StoreReader reader(store, log);
  const int lo = (pick >> 2) & 1 ? -100 : 0, hi = (pick >> 3) & 1 ? 2147483647 : 50;
  const int i = reader.getInt("k", lo, lo, hi);
  if (i < lo || i > hi) return false;
  const float f = reader.getFloat("k", 0.5f, 0, (pick >> 4) & 1 ? 1.0f : 3.4e38f);
  return !std::isnan(f) && f >= 0 && f <= ((pick >> 4) & 1 ? 1.0f : 3.4e38f);
}

// A store file of any bytes: opening never fails nor crashes, and afterwards a write is kept
// across a reopen (on the file, or the one that replaced a damaged file).
inline bool storeFile(const std::uint8_t* data, std::size_t size) {
  // In memory where the machine has it: SQLite's syncs would otherwise set the pace.
  static const std::filesystem::path dir =
      (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path()) /
      ("tide-fuzz-store-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  const std::string path = (dir / "store.db").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Log log;
  bool kept = true;
  {
    auto store = engine::SqliteStore::open(path, log);
    if (!store->persistent()) return true;  // the machine said no: nothing to check
    store->setInt("CUPS", 12345);
  }
  {
    auto store = engine::SqliteStore::open(path, log);
    kept = store->getInt("CUPS", -1) == 12345;
  }
  std::filesystem::remove_all(dir, ec);
  return kept;
}

// An HTTP answer: the same bytes give the same outcome however they are split, and a body
// never passes the limit.
inline bool http(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return true;
  const std::size_t limit = data[0] * 16u;
  const std::size_t step = data[1] % 7 + 1;
  std::string_view bytes = text(data + 2, size - 2);
  sdk::HttpAnswer whole(limit), pieces(limit);
  whole.feed(bytes);
  whole.close();
  for (std::size_t i = 0; i < bytes.size(); i += step) pieces.feed(bytes.substr(i, step));
  pieces.close();
  if (whole.state() != pieces.state() || whole.tooLarge() != pieces.tooLarge()) return false;
  if (whole.body().size() > limit) return false;
  if (whole.state() == sdk::HttpAnswer::State::Done)
    return whole.body() == pieces.body() && whole.status() == pieces.status() &&
           whole.status() >= 100 && whole.status() <= 999;
  return whole.state() == sdk::HttpAnswer::State::Failed && !whole.error().empty();
}

}  // namespace tide_fuzz
