/*
 * Creates an SDL window with a GL context, turns SDL's event queue into callbacks, and reads
 * finished frames back as images. open() has to succeed first, because it loads the GL functions
 * that swap(), finish() and the pixel readers call. The width and height it stores are drawable
 * pixels, refreshed by pumpEvents() on a size change and shared by finger positions and readback.
 * A frame goes out with swap(), so readPixels() and savePng() belong before it: the back buffer's
 * contents are undefined afterwards.
 */
#include "platform/desktop/DesktopWindow.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>

namespace platform {

// The context goes before the window it was created on, and the video subsystem last.
DesktopWindow::~DesktopWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopWindow::open(const std::string& title, int width, int height, bool visible,
                         std::string* error) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // An explicit SDL_VIDEODRIVER gets past this check, so a run without a display server can still
  // pick a driver such as SDL's offscreen one.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !driver) {
    if (error) *error = "no display (DISPLAY is not set)";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  // The first pass asks for a 3.3 core context, the second for ES 3.0. The loop ends once a
  // context exists, so gles_ is left telling which kind was obtained.
  for (int attempt = 0; attempt < 2 && !context_; ++attempt) {
    gles_ = attempt == 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // SDL uses the GL attributes when it creates the window, so a window left from the first pass
    // cannot serve the second and is made anew.
    if (window_) SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) continue;
    context_ = SDL_GL_CreateContext(window_);
  }
  if (!context_) {
    if (error) *error = std::string("no OpenGL 3.3 or GLES 3 context: ") + SDL_GetError();
    return false;
  }
  // A visible window waits for the display's refresh on swap; a hidden one has no reason to be
  // held back.
  SDL_GL_SetSwapInterval(visible ? 1 : 0);
  const char* missing = nullptr;
  // The lookup needs a current context, which SDL_GL_CreateContext has just provided.
  if (!gl_.load(SDL_GL_GetProcAddress, &missing)) {
    if (error) *error = std::string("OpenGL function missing: ") + (missing ? missing : "?");
    return false;
  }
  // On a high-DPI display the drawable is larger than the size asked for: 1280x720 at a scale of 2
  // gives 2560x1440.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  const char* used = SDL_GetCurrentVideoDriver();
  offscreen_ = used && std::strcmp(used, "offscreen") == 0;
  return true;
}

std::string DesktopWindow::rendererName() const {
  const GLubyte* r = gl_.GetString ? gl_.GetString(GL_RENDERER) : nullptr;
  const GLubyte* v = gl_.GetString ? gl_.GetString(GL_VERSION) : nullptr;
  return std::string(r ? reinterpret_cast<const char*>(r) : "?") + " / " +
         (v ? reinterpret_cast<const char*>(v) : "?");
}

void DesktopWindow::pumpEvents(const WindowEvents& ev) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (ev.quit) ev.quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && ev.focus) ev.focus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && ev.focus) ev.focus(false);
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && ev.minimize) ev.minimize(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED && ev.minimize) ev.minimize(false);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The stored size is renewed before the callback, so code reached from resize already
          // sees the new width() and height().
          SDL_GL_GetDrawableSize(window_, &width_, &height_);
          if (ev.resize) ev.resize(width_, height_);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touch arrives as finger events
        mouseDown_ = true;
        if (ev.pointerDown)
          ev.pointerDown(0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        // Motion with no button held is dropped, so the mouse sends moves only during a drag.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        if (ev.pointerMove)
          ev.pointerMove(0, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        mouseDown_ = false;
        if (ev.pointerUp)
          ev.pointerUp(0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Pointer 0 is the mouse, so fingers start at 1: finger id 1005 becomes 1 + 5 = 6.
        int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
        // SDL reports fingers as a share of the window from 0 to 1, so 0.5 across 1280 pixels is
        // 640.
        float x = e.tfinger.x * static_cast<float>(width_),
              y = e.tfinger.y * static_cast<float>(height_);
        if (e.type == SDL_FINGERDOWN && ev.pointerDown) ev.pointerDown(id, x, y);
        if (e.type == SDL_FINGERMOTION && ev.pointerMove) ev.pointerMove(id, x, y);
        if (e.type == SDL_FINGERUP && ev.pointerUp) ev.pointerUp(id, x, y);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeat is filtered out, so holding a key reports a single press.
        if (e.key.repeat) break;
        if (ev.key) ev.key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        break;
      default:
        break;
    }
  }
}

void DesktopWindow::swap() {
  SDL_GL_SwapWindow(window_);
  // An off-screen surface has nothing to swap, so nothing hands the frame to the driver: it
  // would keep queueing frames (and their buffers) without end.
  if (offscreen_) gl_.Flush();
}

void DesktopWindow::finish() const {
  gl_.Finish();
}

std::vector<unsigned char> DesktopWindow::readPixels() const {
  // RGBA is the one read format every GL, GLES 3 and WebGL2 context must take.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width_) * height_ * 4);
  // Rows must come without padding, since the loop below steps exactly width_ * 4 bytes per row.
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<unsigned char> rows(static_cast<std::size_t>(width_) * height_ * 3);
  for (int y = 0; y < height_; ++y) {
    // GL's first row is the bottom one: at height 720, output row 0 is taken from row 719. Alpha
    // is dropped on the way.
    const unsigned char* from = &rgba[static_cast<std::size_t>(height_ - 1 - y) * width_ * 4];
    unsigned char* to = &rows[static_cast<std::size_t>(y) * width_ * 3];
    for (int x = 0; x < width_; ++x) {
      to[x * 3 + 0] = from[x * 4 + 0];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  return rows;
}

bool DesktopWindow::savePng(const std::string& path, std::string* error) const {
  auto pixels = readPixels();
  if (!stbi_write_png(path.c_str(), width_, height_, 3, pixels.data(), width_ * 3)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace platform
