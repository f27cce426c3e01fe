#include "platform/desktop/GlApi.h"

#include <SDL.h>

namespace platform {

bool GlApi::load(const char** missing) {
#define TIDE_GL_LOAD(type, name)                                                  \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));               \
  if (!name) {                                                                    \
    if (missing) *missing = "gl" #name;                                           \
    return false;                                                                 \
  }
  TIDE_GL_FUNCTIONS(TIDE_GL_LOAD)
#undef TIDE_GL_LOAD
  return true;
}

}  // namespace platform
