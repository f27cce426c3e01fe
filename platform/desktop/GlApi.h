/*
 * Keeps a single list of OpenGL functions as a macro and expands it into a struct of typed
 * function pointers, so a function's type and name are written in one place. The pointers start
 * out null and belong to the GlApi object, not to the process. An OpenGL context has to be current
 * before load() runs, and load() has to succeed before anything is called through the struct.
 * After that a call reads like the plain API without its prefix, as in gl.Clear(mask).
 */
#pragma once

#include <GL/glcorearb.h>

namespace platform {

// The OpenGL 3.3 core (and GLES 3 / WebGL2) entry points the renderer uses, loaded through the
// context's own lookup (SDL_GL_GetProcAddress, WebGL's) so no GL library is linked directly.
struct GlApi {
// Each entry hands X a pointer type and the function's name without the "gl" prefix. Nothing
// separates the entries, so whatever is passed as X must supply its own semicolon. Every line but
// the last needs its trailing backslash, and a // comment inside the list would swallow all the
// entries after it. Type and name must belong together: the lookup returns void*, so the compiler
// cannot notice a mismatched pair.
#define TIDE_GL_FUNCTIONS(X)                                   \
  X(PFNGLCLEARCOLORPROC, ClearColor)                           \
  X(PFNGLCLEARPROC, Clear)                                     \
  X(PFNGLENABLEPROC, Enable)                                   \
  X(PFNGLDISABLEPROC, Disable)                                 \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                             \
  X(PFNGLDEPTHMASKPROC, DepthMask)                             \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
  X(PFNGLVIEWPORTPROC, Viewport)                               \
  X(PFNGLGETSTRINGPROC, GetString)                             \
  X(PFNGLREADPIXELSPROC, ReadPixels)                           \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
  X(PFNGLCREATESHADERPROC, CreateShader)                       \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
  X(PFNGLDELETESHADERPROC, DeleteShader)                       \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
  X(PFNGLATTACHSHADERPROC, AttachShader)                       \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                           \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                           \
  X(PFNGLUNIFORM2FVPROC, Uniform2fv)                           \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                             \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
  X(PFNGLBUFFERDATAPROC, BufferData)                           \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)         \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)         \
  X(PFNGLGENTEXTURESPROC, GenTextures)                         \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
  X(PFNGLTEXIMAGE3DPROC, TexImage3D)                           \
  X(PFNGLTEXSUBIMAGE3DPROC, TexSubImage3D)                     \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                   \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
  X(PFNGLCULLFACEPROC, CullFace)                               \
  X(PFNGLFRONTFACEPROC, FrontFace)                             \
  X(PFNGLFLUSHPROC, Flush)                                     \
  X(PFNGLFINISHPROC, Finish)                                   \
  X(PFNGLGETERRORPROC, GetError)
// Turns X(PFNGLCLEARPROC, Clear) into the member "PFNGLCLEARPROC Clear = nullptr;", so an entry
// not yet loaded can be tested against null.
#define TIDE_GL_DECLARE(type, name) type name = nullptr;
  // Members come out in list order; no semicolon follows because each expansion ends with its own.
  TIDE_GL_FUNCTIONS(TIDE_GL_DECLARE)
#undef TIDE_GL_DECLARE

  // Loads every entry point from the current context; false (and the first missing name in
  // `missing`) when one is absent.
  using ProcLookup = void* (*)(const char* name);
  // The lookup is a plain function pointer, so a lambda that captures state cannot be passed.
  // Pointers may hold only for the context they were looked up in, so a new context needs a new
  // load.
  bool load(ProcLookup lookup, const char** missing);
};

}  // namespace platform
