/*
 * Reads numbers out of a store that only answers "value or default", and turns whatever it finds
 * into a number within the caller's bounds. Both getters first ask find() which kind the key
 * holds. A missing key, or a value of the right kind within range, returns at once without
 * logging. Other values are carried as a double into one shared tail, where NaN stands for "no
 * usable number", the bounds are applied and the warning is written. The store is taken by const
 * reference, so nothing is written back.
 */
#include "engine/store/StoreReader.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/util/DecimalText.h"

namespace engine {

namespace {

// What a key holds, told from the reads alone: a read of another kind answers the default, so
// two different defaults coming back mean the key holds another kind.
struct Found {
  enum Kind { Missing, Int, Float, Text } kind = Missing;
  int i = 0;
  float f = 0;
  std::string text;
};

// Probes with the defaults 0 and 1. A key holding the integer 7 answers 7 twice, while a key
// holding a text answers 0 and then 1 and so fails the integer test.
Found find(const Store& store, const std::string& key) {
  Found out;
  if (!store.hasKey(key)) return out;
  int a = store.getInt(key, 0), b = store.getInt(key, 1);
  if (a == b) {
    out.kind = Found::Int;
    out.i = a;
    return out;
  }
  float x = store.getFloat(key, 0), y = store.getFloat(key, 1);
  // A stored NaN never equals itself, so without the second test it would be taken for a text.
  if (x == y || (std::isnan(x) && std::isnan(y))) {
    out.kind = Found::Float;
    out.f = x;
    return out;
  }
  out.kind = Found::Text;
  out.text = store.getString(key);
  return out;
}

// The whole text as a number (surrounding blanks allowed); none for anything else.
std::optional<double> number(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t\r\n");
  std::size_t b = text.find_last_not_of(" \t\r\n");
  if (a == std::string::npos) return std::nullopt;
  const char* first = text.data() + a;
  const char* last = text.data() + b + 1;
  if (*first == '+') ++first;
  return parseDecimal(std::string_view(first, static_cast<std::size_t>(last - first)));
}

std::string show(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string quoted(const std::string& text) {
  constexpr std::size_t kShown = 40;
  std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
  // Control characters become '?', so a line break in the value cannot split the warning.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return "\"" + shown + "\"";
}

}  // namespace

int StoreReader::getInt(const std::string& key, int fallback, int lo, int hi) const {
  Found found = find(store_, key);
  std::string held;
  double v = 0;
  switch (found.kind) {
    case Found::Missing:
      return fallback;
    case Found::Int:
      if (found.i >= lo && found.i <= hi) return found.i;
      held = std::to_string(found.i);
      v = found.i;
      break;
    case Found::Float:
      held = "the decimal " + show(found.f);
      // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      v = std::round(static_cast<double>(found.f));
      break;
    case Found::Text: {
      held = "the text " + quoted(found.text);
      auto n = number(found.text);
      v = n ? std::round(*n) : std::nan("");
      break;
    }
  }
  // NaN is tested first because it compares false with both bounds and would reach the cast.
  // Clamping before the cast keeps a value such as 1e12 from overflowing int.
  int used = std::isnan(v) ? fallback : v < lo ? lo : v > hi ? hi : static_cast<int>(v);
  log_.warning("Store: \"" + key + "\" holds " + held + "; using " + std::to_string(used));
  return used;
}

float StoreReader::getFloat(const std::string& key, float fallback, float lo, float hi) const {
  Found found = find(store_, key);
  std::string held;
  double v = 0;
  switch (found.kind) {
    case Found::Missing:
      return fallback;
    case Found::Float:
      // NaN fails both comparisons, so it goes on to the fallback below.
      if (found.f >= lo && found.f <= hi) return found.f;
      held = show(found.f);
      v = found.f;
      break;
    case Found::Int:
      held = "the integer " + std::to_string(found.i);
      v = found.i;
      break;
    case Found::Text: {
      held = "the text " + quoted(found.text);
      auto n = number(found.text);
      v = n ? *n : std::nan("");
      break;
    }
  }
  float used = std::isnan(v) ? fallback : v < lo ? lo : v > hi ? hi : static_cast<float>(v);
  log_.warning("Store: \"" + key + "\" holds " + held + "; using " + show(used));
  return used;
}

}  // namespace engine
