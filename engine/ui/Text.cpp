/*
 * Cuts a label's string into coloured runs. parseMarkup scans it from left to right, keeping a
 * stack of open colours and the characters gathered since the last colour change; an accepted tag
 * closes the gathered run, anything else is copied as text. Both the runs and the plain text come
 * from that parser, so they agree on what counts as a tag.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {

// rgb is 0xRRGGBB; fromRgb adds full alpha.
struct NamedColor {
  std::string_view name;
  unsigned rgb;
};
constexpr NamedColor kNames[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"gray", 0x808080},
    {"green", 0x008000},   {"grey", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

glm::vec4 fromRgb(unsigned rgb) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1.0f};
}

// Accepts six or eight hex digits after '#', or a name from kNames in any case, optionally in
// double quotes. Six digits leave alpha at 1: #ff8000 gives (1, 0.502, 0, 1).
std::optional<glm::vec4> parseColor(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); i += 2) {
      int hi = hexDigit(v[i]), lo = hexDigit(v[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      channels[i / 2] = (hi * 16 + lo) / 255.0f;
    }
    return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
  }
  std::string lower(v);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& n : kNames)
    if (n.name == lower) return fromRgb(n.rgb);
  return std::nullopt;
}

// Only s is lowered, so prefix must be given in lower case.
bool startsWithCaseless(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::vector<TextRun> Text::parseMarkup(std::string_view s, glm::vec4 base) {
  std::vector<TextRun> runs;
  std::vector<glm::vec4> stack;
  std::string current;
  // The innermost tag replaces the outer colours, and only the base alpha is multiplied in: tag
  // alpha 0.5 on base alpha 0.5 gives 0.25.
  auto colorNow = [&] {
    if (stack.empty()) return base;
    glm::vec4 c = stack.back();
    return glm::vec4(c.r, c.g, c.b, c.a * base.a);
  };
  auto flush = [&] {
    if (!current.empty()) runs.push_back(TextRun{std::move(current), colorNow()});
    current.clear();
  };
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      std::string_view rest = s.substr(i);
      std::size_t close = rest.find('>');
      if (close != std::string_view::npos) {
        std::string_view tag = rest.substr(0, close + 1);
        if (startsWithCaseless(tag, "<color=")) {
          if (auto c = parseColor(tag.substr(7, tag.size() - 8))) {
            // The gathered text belongs to the colour before this tag, so it goes out before the
            // stack changes.
            flush();
            stack.push_back(*c);
            i += tag.size();
            continue;
          }
        } else if (!stack.empty() && startsWithCaseless(tag, "</color>") && tag.size() == 8) {
          flush();
          stack.pop_back();
          i += tag.size();
          continue;
        }
      }
    }
    // Only one character of a refused tag is copied here and the scan goes on right behind it, so
    // a good tag beginning inside the refused text is still found.
    current.push_back(s[i]);
    ++i;
  }
  flush();
  // Neighbouring runs of the same colour read as one.
  std::vector<TextRun> merged;
  // Two runs can meet in one colour when an empty coloured pair stood between them.
  for (auto& r : runs) {
    if (!merged.empty() && merged.back().color == r.color)
      merged.back().text += r.text;
    else
      merged.push_back(std::move(r));
  }
  return merged;
}

std::vector<TextRun> Text::runs() const {
  if (!richText)
    return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{TextRun{text, color}};
  return parseMarkup(text, color);
}

std::string Text::plainText() const {
  if (!richText) return text;
  std::string out;
  for (const auto& r : parseMarkup(text, color)) out += r.text;
  return out;
}

float Text::drawAlpha() const {
  return color.a * CanvasGroup::effectiveAlpha(gameObject());
}

}  // namespace engine
