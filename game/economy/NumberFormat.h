#pragma once

#include <string>

#include "game/economy/NumberCulture.h"

// Writes a float the way the custom patterns "0" and "0.#" do: at most `maxDecimals` decimals,
// trailing zero decimals dropped, rounded half away from zero on the value's 7 significant
// decimal digits (the precision a single-precision float carries). A value that rounds to zero
// is written "0", without a sign.
struct NumberFormat {
  // maxDecimals in [0, 6].
  static std::string Fixed(float value, int maxDecimals, const NumberCulture& culture);
};
