// Painted textures are drawn by the desktop front end only.
#ifdef TIDE_HAVE_DESKTOP
#include "platform/desktop/TexturePainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Binary mode keeps the font's bytes unchanged. A file that cannot be opened yields an empty
// vector, because the stream iterators start out at their end; the caller asserts against that
// before painting.
std::vector<unsigned char> font() {
  std::ifstream in(TIDE_SOURCE_DIR "/content/fonts/DejaVuSans.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Packs one pixel with red in the lowest byte and alpha in the highest. With w = 128, pixel (3, 2)
// starts at byte (2 * 128 + 3) * 4 = 1036.
std::uint32_t at(const std::vector<std::uint8_t>& px, int w, int x, int y) {
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  return px[i] | px[i + 1] << 8 | px[i + 2] << 16 | static_cast<std::uint32_t>(px[i + 3]) << 24;
}

engine::TextureArt poster(std::string headline) {
  engine::TextureArt art;
  art.kind = engine::TextureArt::Kind::Billboard;
  // The key has to be copied before the headline is moved from on the next line.
  art.key = headline;
  art.headline = std::move(headline);
  art.tagline = "Cold as the tide";
  art.background = {0.75f, 0.12f, 0.12f, 1};
  art.accent = {1, 0.85f, 0.3f, 1};
  return art;
}

TEST(TexturePainter, APosterCarriesItsColoursAndItsTexts) {
  const auto bytes = font();
  ASSERT_FALSE(bytes.empty());
  const int w = 256, h = 128;
  const auto plain = platform::TexturePainter(nullptr).paint(poster("DRIFTWOOD"), w, h);
  const auto withText = platform::TexturePainter(&bytes).paint(poster("DRIFTWOOD"), w, h);
  ASSERT_EQ(plain.size(), static_cast<std::size_t>(w * h * 4));
  // The background's red at the top, away from the frame and the texts.
  const std::size_t top = (static_cast<std::size_t>(10) * w + 128) * 4;
  // 0.75 * 255 is 191.25, so the tolerance of 8 admits reds from 184 to 199.
  EXPECT_NEAR(plain[top], 0.75 * 255, 8);
  EXPECT_NEAR(plain[top + 1], 0.12 * 255, 8);
  EXPECT_EQ(plain[top + 3], 255);
  // Counts pixels, not bytes: one whose red or green differs adds one, out of 256 * 128 = 32768.
  int changed = 0;
  for (std::size_t i = 0; i < plain.size(); i += 4)
    if (plain[i] != withText[i] || plain[i + 1] != withText[i + 1]) ++changed;
  EXPECT_GT(changed, 800) << "the headline and tagline are set";
  const auto other = platform::TexturePainter(&bytes).paint(poster("GULLWING"), w, h);
  EXPECT_NE(other, withText);
}

// Water and a portal's field scroll across their faces: each must tile left to right.
TEST(TexturePainter, ScrollingArtRepeatsWithoutASeam) {
  for (auto kind : {engine::TextureArt::Kind::Water, engine::TextureArt::Kind::Portal}) {
    SCOPED_TRACE(kind == engine::TextureArt::Kind::Water ? "water" : "portal");
    engine::TextureArt art;
    art.kind = kind;
    art.background = {0.2f, 0.4f, 0.8f, 0.6f};
    const int w = 128, h = 64;
    const auto px = platform::TexturePainter().paint(art, w, h);
    std::set<std::uint32_t> colours;
    auto step = [&](int x0, int x1, int y) {
      int d = 0;
      const std::uint32_t a = at(px, w, x0, y), b = at(px, w, x1, y);
      for (int k = 0; k < 4; ++k)
        d = std::max(d, std::abs(static_cast<int>((a >> (8 * k)) & 255) -
                                 static_cast<int>((b >> (8 * k)) & 255)));
      return d;
    };
    for (int y = 0; y < h; ++y) {
      // From the last column round to the first is a step like those inside (it may be the
      // row's largest by a little: it is one more sample of the same slope).
      int inside = 0;
      for (int x = 0; x + 1 < w; ++x) inside = std::max(inside, step(x, x + 1, y));
      EXPECT_LE(step(w - 1, 0, y), inside + inside / 4 + 2) << "row " << y;
      for (int x = 0; x < w; ++x) colours.insert(at(px, w, x, y));
    }
    EXPECT_GT(colours.size(), 20u) << "bands over the field's colour";
  }
}

TEST(TexturePainter, APortalsFieldIsSeenThroughMoreBetweenItsBands) {
  engine::TextureArt art;
  art.kind = engine::TextureArt::Kind::Portal;
  art.background = {0.8f, 0.8f, 0.8f, 0.8f};
  art.accent = glm::vec4(1);
  const int w = 128, h = 64;
  const auto px = platform::TexturePainter().paint(art, w, h);
  int lo = 255, hi = 0;
  for (std::size_t i = 3; i < px.size(); i += 4) {
    lo = std::min(lo, static_cast<int>(px[i]));
    hi = std::max(hi, static_cast<int>(px[i]));
  }
  EXPECT_LT(lo, 150) << "the field between the bands lets the scene through";
  EXPECT_GT(hi, 230) << "the bands are nearly opaque";
}

}  // namespace
#endif
