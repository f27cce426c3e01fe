/*
 * Turns a false answer from the pet collection checks into an abort, which libFuzzer reports as a
 * crash.
 */
#include <cstdlib>

#include "fuzz/FuzzTargetsMore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tide_fuzz::petRecords(data, size)) std::abort();
  return 0;
}
