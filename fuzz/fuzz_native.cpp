/*
 * Aborts when a native-overlay text that was read does not survive being written and read again.
 */
#include <cstdlib>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tide_fuzz::native(data, size)) std::abort();
  return 0;
}
