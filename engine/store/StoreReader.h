#pragma once

#include <string>

#include "engine/store/Store.h"

namespace engine {

class Log;

// Reads of stored numbers that may be damaged (written by another version, edited by hand, a
// value out of range). A missing key answers the fallback quietly; anything else that is not a
// usable number in range is replaced, with one warning naming the key, the value and what is
// used instead:
//   - a number of the other kind (a float where an integer is kept, or the reverse) is
//     converted, and a text is read when it is a number and nothing else;
//   - NaN, or a text that is no number, answers the fallback;
//   - a value below `lo` or above `hi` (infinities included) is clamped to that bound.
// The stored value itself is left alone: the next write by the game replaces it.
class StoreReader {
 public:
  // Both must outlive the reader.
  StoreReader(const Store& store, Log& log) : store_(store), log_(log) {}

  // `fallback` must lie within [lo, hi].
  int getInt(const std::string& key, int fallback, int lo, int hi) const;
  // `fallback` must lie within [lo, hi]; lo <= hi, both finite.
  float getFloat(const std::string& key, float fallback, float lo, float hi) const;

 private:
  const Store& store_;
  Log& log_;
};

}  // namespace engine
