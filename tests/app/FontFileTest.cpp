// The font check that guards the glyph baker against damaged font files.
#ifdef TIDE_HAVE_DESKTOP

#include "platform/desktop/FontFile.h"

#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes shippedFont() {
  std::ifstream in(std::string(TIDE_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf",
                   std::ios::binary);
  // If the file can't be opened, the stream yields nothing and the result is an empty vector,
  // which is why callers assert on the contents first.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Offset of the directory record of table `tag` (0 when absent).
std::size_t recordOf(const Bytes& f, const char* tag) {
  // The table count is a big-endian 16-bit value, so bytes 00 13 mean 19 tables. Records of 16
  // bytes follow from offset 12, each starting with its tag. The scan has no bounds checks, so `f`
  // must hold a whole directory.
  std::size_t tables = static_cast<std::size_t>(f[4] << 8 | f[5]);
  for (std::size_t i = 0; i < tables; ++i)
    if (std::equal(tag, tag + 4, f.begin() + static_cast<long>(12 + i * 16))) return 12 + i * 16;
  return 0;
}

// Font fields are big-endian, so the highest byte goes first: 64 is stored as 00 00 00 40.
void put32(Bytes& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    f[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

bool bakes(const Bytes& f) {
  std::vector<unsigned char> pixels(512 * 512);
  stbtt_bakedchar baked[96];
  return stbtt_BakeFontBitmap(f.data(), 0, 32, pixels.data(), 512, 512, 32, 96, baked) != 0;
}

TEST(FontFile, TheShippedFontPassesAndBakes) {
  Bytes font = shippedFont();
  ASSERT_GT(font.size(), 100000u);
  std::string why;
  EXPECT_TRUE(platform::FontFile::check(font.data(), font.size(), &why)) << why;
  EXPECT_TRUE(bakes(font));
}

TEST(FontFile, DamagedFontsAreRefusedWithAReason) {
  const Bytes good = shippedFont();
  // An absent table gives 0, and an edit based on that would hit the file header instead of a
  // record.
  ASSERT_NE(recordOf(good, "glyf"), 0u);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  auto cut = [&](std::size_t n) {
    return Bytes(good.begin(), good.begin() + static_cast<long>(n));
  };
  // Each edit works on its own copy, so one case's damage never reaches the next.
  auto edited = [&](auto edit) {
    Bytes b = good;
    edit(b);
    return b;
  };
  Bytes garbage(5000);
  std::mt19937 rng(3);
  for (auto& c : garbage) c = static_cast<unsigned char>(rng());
  // Within a record, +8 is the table's offset and +12 its length. The `hmtx` offset of 0xFFFFFF00
  // sits so near the 32-bit limit that adding a length of 256 or more wraps to a small number if
  // summed in 32 bits.
  const std::vector<Case> cases = {
      {"Empty", {}, "too short"},
      {"Garbage", garbage, "not a TrueType"},
      {"HeaderOnly", cut(12), "table directory runs past the end"},
      {"CutInHalf", cut(good.size() / 2), "runs past the end"},
      {"LastByteMissing", cut(good.size() - 1), "runs past the end"},
      {"TableBeyondTheFile",
       edited([&](Bytes& b) { put32(b, recordOf(b, "hmtx") + 8, 0xFFFFFF00u); }),
       "'hmtx' runs past the end"},
      {"NoCharacterMap", edited([&](Bytes& b) { b[recordOf(b, "cmap")] = 'x'; }),
       "no 'cmap' table"},
      {"HeadTooShort", edited([&](Bytes& b) { put32(b, recordOf(b, "head") + 12, 20); }),
       "'head' is too short"},
      {"GlyphOffsetsPastTheOutlines",
       edited([&](Bytes& b) { put32(b, recordOf(b, "glyf") + 12, 64); }),
       "'loca' points past 'glyf'"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(platform::FontFile::check(c.bytes.data(), c.bytes.size(), &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

// Every cut of the file, and every overwritten stretch of its first pages, is either refused or
// bakes without reading outside the buffer (the sanitizer build watches the reads).
TEST(FontFile, WhatPassesTheCheckBakesSafely) {
  const Bytes good = shippedFont();
  std::mt19937 rng(11);
  int passed = 0;
  // Rounds 0 to 99 cut the file to a random length, possibly zero and always short of the whole.
  // Rounds 100 to 299 keep the length and overwrite 1 to 16 bytes starting within the first 4096.
  for (int round = 0; round < 300; ++round) {
    Bytes b(good.begin(),
            good.begin() + static_cast<long>(round < 100 ? rng() % good.size() : good.size()));
    if (round >= 100) {
      std::size_t at = rng() % 4096, n = 1 + rng() % 16;
      for (std::size_t i = at; i < at + n && i < b.size(); ++i)
        b[i] = static_cast<unsigned char>(rng());
    }
    // Copied into a buffer of exactly its size, so a read past the end is a sanitizer error.
    auto exact = std::make_unique<unsigned char[]>(b.size() ? b.size() : 1);
    std::copy(b.begin(), b.end(), exact.get());
    if (!platform::FontFile::check(exact.get(), b.size(), nullptr)) continue;
    ++passed;
    std::vector<unsigned char> pixels(512 * 512);
    stbtt_bakedchar baked[96];
    // The result is ignored because a damaged font may bake badly; only the reads matter here.
    stbtt_BakeFontBitmap(exact.get(), 0, 32, pixels.data(), 512, 512, 32, 96, baked);
  }
  // Without this, a check that refused everything would pass the test with the baker never run.
  EXPECT_GT(passed, 0) << "some overwritten stretches miss what the baker reads";
}

}  // namespace

#endif
