#include "platform/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/UiSkin.h"

namespace platform {

namespace {
constexpr const char* kCanvas = "#canvas";

void* lookup(const char* name) {
  return emscripten_webgl_get_proc_address(name);
}
}  // namespace

// The page's callbacks, which reach the canvas through their user data.
struct WebCanvasCallbacks {
  static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* c = static_cast<WebCanvas*>(data);
    if (!c->events_) return EM_FALSE;
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      // The event also lists fingers that did not change; forwarding them would repeat moves or
      // lift a finger that is still down.
      if (!t.isChanged) continue;
      // Touch ids start at 0 as the mouse's does: keep them apart.
      const int id = static_cast<int>(t.identifier) + 1;
      // The browser reports CSS pixels: at a ratio of 2, position 100 becomes 200.
      const float x = static_cast<float>(t.targetX * c->pixelRatio_);
      const float y = static_cast<float>(t.targetY * c->pixelRatio_);
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART && c->events_->pointerDown)
        c->events_->pointerDown(id, x, y);
      else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE && c->events_->pointerMove)
        c->events_->pointerMove(id, x, y);
      else if ((type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) &&
               c->events_->pointerUp)
        c->events_->pointerUp(id, x, y);
    }
    return EM_TRUE;  // no page scroll or zoom, and no mouse events made up from the touch
  }

  static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* c = static_cast<WebCanvas*>(data);
    // Drops presses and releases of other buttons; mouse moves report button 0 and pass.
    if (!c->events_ || e->button != 0) return EM_FALSE;
    const float x = static_cast<float>(e->targetX * c->pixelRatio_);
    const float y = static_cast<float>(e->targetY * c->pixelRatio_);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && c->events_->pointerDown) {
      c->mouseDown_ = true;
      // The mouse is pointer 0, which touches never use. mouseDown_ lets through only moves and
      // releases that follow a press on the canvas, as those events are heard across the whole
      // document.
      c->events_->pointerDown(0, x, y);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && c->mouseDown_ && c->events_->pointerMove) {
      c->events_->pointerMove(0, x, y);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && c->mouseDown_ && c->events_->pointerUp) {
      c->mouseDown_ = false;
      c->events_->pointerUp(0, x, y);
    }
    return EM_TRUE;
  }

  static EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* data) {
    auto* c = static_cast<WebCanvas*>(data);
    // Auto-repeat is dropped, so holding a key reports one press. Returning false leaves the
    // browser's own key handling in place.
    if (!c->events_ || !c->events_->key || e->repeat) return EM_FALSE;
    c->events_->key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_FALSE;
  }

  static EM_BOOL focus(int type, const EmscriptenFocusEvent*, void* data) {
    auto* c = static_cast<WebCanvas*>(data);
    if (c->events_ && c->events_->focus) c->events_->focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
  }

  static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    auto* c = static_cast<WebCanvas*>(data);
    if (c->events_ && c->events_->hidden) c->events_->hidden(e->hidden != 0);
    return EM_FALSE;
  }
};

WebCanvas::~WebCanvas() {
  // The renderer goes first, so whatever it releases still has a living context.
  frame_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::open(const std::string& fontPath, const std::string& skinPath, std::string* error) {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.depth = EM_TRUE;
  a.antialias = EM_TRUE;
  // Kept so that a screenshot or a pixel check can read the last frame back.
  a.preserveDrawingBuffer = EM_TRUE;
  context_ = emscripten_webgl_create_context(kCanvas, &a);
  if (context_ <= 0) {
    if (error) *error = "this browser gives no WebGL2 context";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  const char* missing = nullptr;
  if (!gl_.load(lookup, &missing)) {
    if (error) *error = std::string("WebGL2 function missing: ") + (missing ? missing : "?");
    return false;
  }
  fitToPage();
  frame_ = std::make_unique<FrameRenderer>(gl_);
  if (!frame_->init(true, fontPath, error)) return false;
  if (!skinPath.empty()) {
    UiSkin skin;
    if (!skin.load(skinPath, error)) return false;
    frame_->ui().setSkin(std::move(skin));
  }
  return true;
}

void WebCanvas::fitToPage() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  pixelRatio_ = emscripten_get_device_pixel_ratio();
  // Written as a negation so that NaN falls back to 1 as well as zero and negative values.
  if (!(pixelRatio_ > 0)) pixelRatio_ = 1;
  // A canvas with no shown size still gets one pixel each way. A width of 333.3 at ratio 1.5
  // rounds from 499.95 to 500.
  const int w = std::max(1, static_cast<int>(std::lround(cssW * pixelRatio_)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * pixelRatio_)));
  // Setting a canvas's size clears it even when the size is the same, so this happens only on a
  // change.
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(kCanvas, w, h);
    width_ = w;
    height_ = h;
  }
}

void WebCanvas::listen(const WebEvents* events) {
  // The callbacks test events_ before using it, so passing null silences them.
  events_ = events;
  using C = WebCanvasCallbacks;
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, C::touch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, C::touch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, C::touch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, C::touch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, C::mouse);
  // Moves and releases anywhere on the page, so a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, C::mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, C::mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::key);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::focus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::focus);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, C::visibility);
}

}  // namespace platform
