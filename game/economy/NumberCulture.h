#pragma once

#include <string>
#include <string_view>

// How numbers are written for the player: the decimal separator and the minus sign of the
// device's locale. The locale comes from the POSIX environment (LC_ALL, then LC_NUMERIC, then
// LANG); "C", "POSIX" and unset give the invariant culture.
struct NumberCulture {
  std::string name;  // locale name it was made from ("" = invariant)
  std::string decimalSeparator = ".";
  std::string negativeSign = "-";

  static NumberCulture Invariant() { return {}; }
  // From a POSIX locale name such as "de_DE.UTF-8", "fr_CA" or "C".
  static NumberCulture FromLocaleName(std::string_view localeName);
  // From the process environment, in the POSIX order of precedence.
  static NumberCulture FromEnvironment();

  // The culture used by number displays: read from the environment on first use, replaceable
  // (a host that knows the device's locale better, or a test).
  static const NumberCulture& Current();
  static void SetCurrent(NumberCulture culture);
};
