#include "platform/desktop/IconPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/Canvas2D.h"

#include <stb/stb_image_write.h>

namespace platform {

namespace {

glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Inset of row `y` of a tile with rounded corners of radius `r` (0 in the straight middle).
float cornerInset(float y, float size, float r) {
  float d = 0;
  if (y < r) d = r - y;
  if (y > size - r) d = y - (size - r);
  if (d <= 0) return 0;
  return r - std::sqrt(std::max(0.0f, r * r - d * d));
}

}  // namespace

void paintIcon(Canvas2D& c, int sizePixels) {
  const float s = static_cast<float>(std::max(16, sizePixels));
  const float u = s / 256.0f;  // drawn on a 256 grid, scaled
  const glm::vec4 skyTop{0.38f, 0.80f, 0.98f, 1}, skyLow{0.10f, 0.42f, 0.80f, 1};
  const glm::vec4 sea{0.04f, 0.28f, 0.62f, 1}, foam{0.93f, 0.98f, 1.0f, 1};
  const glm::vec4 gold{1.0f, 0.76f, 0.11f, 1}, goldDark{0.85f, 0.52f, 0.02f, 1};
  const glm::vec4 goldLight{1.0f, 0.93f, 0.55f, 1};
  const float radius = 48 * u;

  // The tile: sky above, sea below a wave crest that runs across it.
  auto crest = [&](float x) {
    return s * 0.70f + 12 * u * std::sin(x / s * 6.2832f * 1.5f + 0.6f);
  };
  for (float y = 0; y < s; y += 1) {
    float in = cornerInset(y + 0.5f, s, radius);
    c.rect({in, y}, {s - in, y + 1}, mix(skyTop, skyLow, y / s));
  }
  for (float x = 0; x < s; x += 1) {
    float top = crest(x + 0.5f);
    float bottomInset = 0;
    // The sea ends where the tile's rounded bottom corners do.
    float dx = std::min(x + 0.5f, s - x - 0.5f);
    if (dx < radius)
      bottomInset =
          radius - std::sqrt(std::max(0.0f, radius * radius - (radius - dx) * (radius - dx)));
    c.rect({x, top}, {x + 1, s - bottomInset}, sea);
    c.rect({x, top - 4 * u}, {x + 1, top + 3 * u}, foam);
  }

  // The cup: a bowl narrowing to a stem on a base, with handles and a highlight.
  const float cx = s * 0.5f, bowlTop = 44 * u, bowlBottom = 128 * u;
  for (float y = bowlTop; y < bowlBottom; y += 1) {
    float t = (y - bowlTop) / (bowlBottom - bowlTop);
    float half = (58 - 40 * t * t) * u;
    c.rect({cx - half, y}, {cx + half, y + 1}, mix(gold, goldDark, t * 0.7f));
    c.rect({cx - half * 0.62f, y}, {cx - half * 0.40f, y + 1}, mix(goldLight, gold, t));
  }
  c.rect({cx - 64 * u, bowlTop - 6 * u}, {cx + 64 * u, bowlTop + 4 * u}, goldDark);
  for (int side = -1; side <= 1; side += 2) {
    float x0 = cx + side * 58 * u;
    float x1 = cx + side * 80 * u;
    c.rect({std::min(x0, x1), 54 * u}, {std::max(x0, x1), 64 * u}, gold);
    c.rect({std::min(x1, x1 - side * 10 * u), 54 * u}, {std::max(x1, x1 - side * 10 * u), 100 * u},
           gold);
    c.rect({std::min(x0, x1), 92 * u}, {std::max(x0, x1), 102 * u}, gold);
  }
  c.rect({cx - 9 * u, bowlBottom}, {cx + 9 * u, 158 * u}, goldDark);
  c.rect({cx - 36 * u, 158 * u}, {cx + 36 * u, 172 * u}, gold);
  c.rect({cx - 44 * u, 172 * u}, {cx + 44 * u, 184 * u}, goldDark);
}

float iconCoverage(int x, int y, int sizePixels) {
  const float s = static_cast<float>(std::max(16, sizePixels));
  const float r = 48 * s / 256.0f;
  // Distance from the pixel's centre to the tile's rounded outline, as a one-pixel soft edge.
  float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  float qx = std::max(std::abs(px - s * 0.5f) - (s * 0.5f - r), 0.0f);
  float qy = std::max(std::abs(py - s * 0.5f) - (s * 0.5f - r), 0.0f);
  float outside = std::sqrt(qx * qx + qy * qy) - r;
  return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

bool writeIconPng(const std::string& path, const std::vector<unsigned char>& rgb, int size,
                  std::string* error) {
  if (size <= 0 || rgb.size() != static_cast<std::size_t>(size) * size * 3) {
    if (error) *error = "icon picture has the wrong size";
    return false;
  }
  std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * size + x;
      for (int k = 0; k < 3; ++k) rgba[i * 4 + k] = rgb[i * 3 + k];
      rgba[i * 4 + 3] = static_cast<unsigned char>(std::lround(255 * iconCoverage(x, y, size)));
    }
  if (!stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace platform
