#pragma once

#include <string>

#include "platform/desktop/GlApi.h"

namespace platform {

// Compiles and links a vertex + fragment pair; `error` gets the driver's log on failure.
GLuint buildProgram(const GlApi& gl, const char* vertex, const char* fragment, std::string* error);

// The shader header for the context in use: desktop 3.3 core or GLES 3.
const char* shaderHeader(bool gles);

}  // namespace platform
