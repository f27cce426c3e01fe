/*
 * Compiles a vertex and a fragment shader and links them into a program, answering 0 and passing
 * on the driver's log when a step fails. Shaders and programs made on the way are deleted on each
 * failure path, so the caller owns only the program returned.
 */
#include "platform/desktop/ShaderProgram.h"

#include <vector>

namespace platform {

namespace {
GLuint compile(const GlApi& gl, GLenum kind, const char* src, std::string* error) {
  GLuint s = gl.CreateShader(kind);
  gl.ShaderSource(s, 1, &src, nullptr);
  gl.CompileShader(s);
  GLint ok = 0;
  gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so an absent log still reads as an empty C string.
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    gl.GetShaderInfoLog(s, len, nullptr, log.data());
    if (error)
      *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
               log.data();
    gl.DeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// GLSL wants #version ahead of all other code, and buildProgram() passes sources on unchanged, so
// the caller puts this first.
const char* shaderHeader(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

GLuint buildProgram(const GlApi& gl, const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = compile(gl, GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = compile(gl, GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    gl.DeleteShader(vs);
    return 0;
  }
  GLuint p = gl.CreateProgram();
  gl.AttachShader(p, vs);
  gl.AttachShader(p, fs);
  gl.LinkProgram(p);
  // An attached shader is only marked for deletion and goes with the program.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    gl.DeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace platform
