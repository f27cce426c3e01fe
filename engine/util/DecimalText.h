#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The double written in the whole of `text`: an optional '-', digits with an optional point (at
// least one digit on either side), an optional exponent ('e' or 'E', an optional sign, digits).
// Nothing else: no blanks, no '+', no hexadecimal ("0x10"), no "inf" or "nan", and a value
// beyond the range of a double is refused. The same text gives the same double in every build
// (the standard library's floating-point from_chars is missing from some of them).
std::optional<double> parseDecimal(std::string_view text);

// The fewest significant digits that read back as `v` ("0", "1", "1.5", "0.1", "120"), in
// printf's %g form: whole numbers of up to 9 digits and fractions down to 1e-5 written out,
// others with an exponent ("1e+10", "1e-06").
std::string shortestDecimal(float v);

}  // namespace engine
