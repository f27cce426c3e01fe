#include "platform/desktop/TexturePainter.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;

// Mixes colour `c` over one pixel, weighted by coverage `a` times the colour's own alpha. White at
// 0.5 over a channel of 200 gives 100 + 127.5, rounded to 228. Pixels outside the image are
// skipped, so callers may pass glyphs that hang over an edge.
void blend(std::vector<std::uint8_t>& px, int w, int h, int x, int y, glm::vec4 c, float a) {
  if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
  a = std::min(a * c.a, 1.0f);
  std::uint8_t* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(x)) *
                        4];
  for (int k = 0; k < 3; ++k)
    p[k] = static_cast<std::uint8_t>(std::lround(p[k] * (1 - a) + 255.0f * c[k] * a));
  p[3] = 255;
}

// Writes colour `c` (clamped to [0, 1]) with opacity `alpha` at pixel (x, y).
void put(std::vector<std::uint8_t>& px, int w, int x, int y, glm::vec4 c, float alpha) {
  std::uint8_t* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(x)) *
                        4];
  for (int k = 0; k < 3; ++k)
    p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
  p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
}

}  // namespace

std::vector<std::uint8_t> TexturePainter::paint(const engine::TextureArt& art, int width,
                                                int height) const {
  std::vector<std::uint8_t> px(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
  if (art.kind == engine::TextureArt::Kind::Water)
    water(art, px, width, height);
  else if (art.kind == engine::TextureArt::Kind::Portal)
    portal(art, px, width, height);
  else
    billboard(art, px, width, height);
  return px;
}

void TexturePainter::water(const engine::TextureArt& art, std::vector<std::uint8_t>& px, int w,
                           int h) const {
  // Whole periods across the width, so the texture repeats without a seam as it scrolls.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(w);
      const float v = static_cast<float>(y) / static_cast<float>(h);
      const float wave = std::sin(2 * kPi * (4 * u + 2 * v)) * 0.5f + 0.5f;
      const float ripple = std::sin(2 * kPi * (9 * u - 3 * v) + 1.3f) * 0.5f + 0.5f;
      const float crest = std::pow(wave, 6.0f) * 0.8f + std::pow(ripple, 10.0f) * 0.4f;
      const glm::vec4 c = glm::mix(art.background, art.accent, std::min(crest, 1.0f));
      put(px, w, x, y, c, 1.0f);
    }
}

void TexturePainter::portal(const engine::TextureArt& art, std::vector<std::uint8_t>& px, int w,
                            int h) const {
  // Slanted bands of light over a thinner field, denser towards the field's sides, so the
  // portal reads as a shimmering surface you can see through; whole periods across the width.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(w);
      const float v = static_cast<float>(y) / static_cast<float>(h);
      const float band = std::pow(std::sin(2 * kPi * (3 * u + v)) * 0.5f + 0.5f, 3.0f);
      const float fine = std::pow(std::sin(2 * kPi * (7 * u - 2 * v) + 0.7f) * 0.5f + 0.5f, 8.0f);
      const float side = std::pow(std::abs(2 * v - 1), 4.0f);
      const float light = std::min(1.0f, 0.7f * band + 0.4f * fine + 0.6f * side);
      const glm::vec4 c = glm::mix(art.background, art.accent, light);
      put(px, w, x, y, c, c.a * (0.55f + 0.45f * light));
    }
}

void TexturePainter::billboard(const engine::TextureArt& art, std::vector<std::uint8_t>& px, int w,
                               int h) const {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float v = static_cast<float>(y) / fh;
      glm::vec4 c = glm::mix(art.background, art.background * 0.55f, v);
      c.a = 1;
      // A shape of the accent colour behind the texts, by layout variant.
      const float u = static_cast<float>(x) / fw;
      float shape = 0;
      switch (art.pattern % 3) {
        case 0: {  // a sun rising from the bottom right
          const float dx = (u - 0.82f) * fw / fh, dy = v - 1.05f;
          shape = std::sqrt(dx * dx + dy * dy) < 0.55f ? 0.55f : 0;
          break;
        }
        case 1:  // diagonal stripes
          shape = std::fmod(u * 6 + v * 3, 1.0f) < 0.18f ? 0.35f : 0;
          break;
        default:  // a band across the middle
          shape = std::abs(v - 0.62f) < 0.1f ? 0.45f : 0;
          break;
      }
      c = glm::mix(c, art.accent, shape);
      // The frame.
      const int border = std::max(2, h / 24);
      if (x < border || y < border || x >= w - border || y >= h - border) c = art.accent;
      put(px, w, x, y, c, 1.0f);
    }
  text(px, w, h, art.headline, fw * 0.5f, fh * 0.4f, fh * 0.3f, fw * 0.86f, art.ink);
  text(px, w, h, art.tagline, fw * 0.5f, fh * 0.72f, fh * 0.14f, fw * 0.8f, art.accent);
  // The small "AD" mark of a sponsored surface, top left.
  const int mark = std::max(8, h / 8);
  for (int y = h / 20; y < h / 20 + mark; ++y)
    for (int x = w / 40; x < w / 40 + mark * 2; ++x) blend(px, w, h, x, y, {0, 0, 0, 1}, 0.45f);
  text(px, w, h, "AD", static_cast<float>(w / 40 + mark), static_cast<float>(h / 20) + mark * 0.5f,
       static_cast<float>(mark) * 0.8f, static_cast<float>(mark) * 2, {1, 1, 1, 1});
}

// Works in two passes over the string: the first adds up the advances to fit and centre the line,
// the second draws each glyph at the pen. Without a usable font it returns with the pixels
// untouched.
void TexturePainter::text(std::vector<std::uint8_t>& px, int w, int h, const std::string& s,
                          float cx, float cy, float size, float maxWidth, glm::vec4 color) const {
  if (!font_ || font_->empty() || s.empty()) return;
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font_->data(), stbtt_GetFontOffsetForIndex(font_->data(), 0))) return;
  auto widthAt = [&](float scale) {
    float total = 0;
    for (unsigned char ch : s) {
      int advance = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&info, ch, &advance, &lsb);
      total += static_cast<float>(advance) * scale;
    }
    return total;
  };
  float scale = stbtt_ScaleForPixelHeight(&info, size);
  const float width = widthAt(scale);
  // Widths grow in step with the scale, so one correction is enough: 300 pixels into 200
  // multiplies the scale by 2/3.
  if (width > maxWidth && width > 0) scale *= maxWidth / width;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Descent is negative in stb_truetype. With ascent 800, descent -200 and scale 0.02 the baseline
  // lies 6 pixels below cy, so the line spans cy - 10 to cy + 10.
  const float baseline = cy + (static_cast<float>(ascent + descent) * 0.5f) * scale;
  float pen = cx - widthAt(scale) * 0.5f;
  for (unsigned char ch : s) {
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, ch, &advance, &lsb);
    int gw = 0, gh = 0, xoff = 0, yoff = 0;
    unsigned char* glyph =
        stbtt_GetCodepointBitmap(&info, scale, scale, ch, &gw, &gh, &xoff, &yoff);
    // A character without an outline, such as a space, may have no bitmap; the pen still moves on
    // below.
    if (glyph) {
      // The offsets lead from the pen on the baseline to the bitmap's top left corner. Only the
      // drawing position is rounded; the pen keeps its fraction, so errors don't add up along the
      // line.
      const int ox = static_cast<int>(std::lround(pen)) + xoff;
      const int oy = static_cast<int>(std::lround(baseline)) + yoff;
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x)
          blend(px, w, h, ox + x, oy + y, color,
                glyph[static_cast<std::size_t>(y) * static_cast<std::size_t>(gw) +
                      static_cast<std::size_t>(x)] /
                    255.0f);
      stbtt_FreeBitmap(glyph, nullptr);
    }
    pen += static_cast<float>(advance) * scale;
  }
}

}  // namespace platform
