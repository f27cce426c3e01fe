/*
 * Looks up each listed function under its name with "gl" in front, stopping at the first one not
 * found and reporting it through missing.
 */
#include "platform/desktop/GlApi.h"

namespace platform {

bool GlApi::load(ProcLookup lookup, const char** missing) {
#define TIDE_GL_LOAD(type, name)                     \
  name = reinterpret_cast<type>(lookup("gl" #name)); \
  if (!name) {                                       \
    if (missing) *missing = "gl" #name;              \
    return false;                                    \
  }
  TIDE_GL_FUNCTIONS(TIDE_GL_LOAD)
#undef TIDE_GL_LOAD
  return true;
}

}  // namespace platform
