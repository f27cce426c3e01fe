#include "app/DesktopSession.h"

#include <SDL.h>

#include <cstdio>

#include "app/GameApp.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiEventSystem.h"
#include "game/economy/MobileButtonHandler.h"
#include "game/economy/TouchInputHandler.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/SdlAudioBackend.h"

namespace {

struct Keys {
  bool left = false, right = false, up = false, down = false, jump = false;
  glm::vec2 direction() const {
    glm::vec2 d(static_cast<float>(right) - static_cast<float>(left),
                static_cast<float>(up) - static_cast<float>(down));
    float len = glm::length(d);
    return len > 0 ? d / len : d;
  }
};

// The touch controls of the active scene, looked up again only when the scene changes.
struct TouchControls {
  int scene = -2;
  TouchInputHandler* handler = nullptr;
  TouchInputHandler* find(engine::World& world) {
    int active = world.scenes().activeSceneIndex();
    if (active != scene || !handler) {
      scene = active;
      handler = world.findObjectOfType<TouchInputHandler>();
    }
    return handler;
  }
};

// Keys steer the on-screen controls, so the game sees one input whichever the player uses.
void applyKeys(TouchInputHandler* touch, const Keys& keys, bool& keyJumpHeld) {
  if (!touch) return;
  if (touch->joystick) touch->joystick->setExternalDirection(keys.direction());
  if (touch->btnJump) {
    if (keys.jump) {
      touch->btnJump->buttonPressed = touch->btnJump->direction;
      keyJumpHeld = true;
    } else if (keyJumpHeld) {
      touch->btnJump->buttonPressed = 0;
      keyJumpHeld = false;
    }
  }
}

}  // namespace

struct DesktopSession::Impl {
  platform::DesktopHost host;
};

DesktopSession::DesktopSession() : impl_(std::make_unique<Impl>()) {}
DesktopSession::~DesktopSession() = default;

DesktopSession::Result DesktopSession::open(const CommandLine& opt, std::string* why) {
  platform::DesktopHost::Options o;
  o.width = opt.width;
  o.height = opt.height;
  o.visible = opt.screenshot.empty();
  o.fontPath = opt.contentDir + "/fonts/DejaVuSans.ttf";
  std::string error;
  if (!impl_->host.open(o, &error)) {
    if (why) *why = error;
    return error.rfind("no display", 0) == 0 ? Result::NoDisplay : Result::Failed;
  }
  return Result::Finished;
}

DesktopSession::Result DesktopSession::run(GameApp& app_, std::string* why) {
  const CommandLine& opt = app_.options();
  const bool shot = !opt.screenshot.empty();
  platform::DesktopHost& host = impl_->host;
  std::string error;
  engine::World& world = app_.world();

  platform::SdlAudioBackend audio;
  if (!shot && audio.open(&error)) {
    for (const auto& r : app_.soundRecipes()) audio.addClip(r);
    world.setService<engine::AudioBackend>(&audio);
  } else if (!shot) {
    world.log().warning("Playing without sound: " + error);
  }

  auto* ui = world.system<engine::UiEventSystem>();
  Keys keys;
  TouchControls touchControls;
  bool keyJumpHeld = false, running = true, paused = false;
  auto toScreen = [&](float x, float y) {
    return glm::vec2(x, static_cast<float>(host.window().height()) - y);  // the UI is y-up
  };
  platform::WindowEvents ev;
  ev.quit = [&] { running = false; };
  ev.pointerDown = [&](int id, float x, float y) {
    if (ui) ui->pointerDown(id, toScreen(x, y));
  };
  ev.pointerMove = [&](int id, float x, float y) {
    if (ui) ui->pointerMove(id, toScreen(x, y));
  };
  ev.pointerUp = [&](int id, float x, float y) {
    if (ui) ui->pointerUp(id, toScreen(x, y));
  };
  ev.focus = [&](bool focused) { app_.focus(focused); };
  ev.minimize = [&](bool minimized) { app_.pause(minimized); };
  ev.key = [&](int sc, bool down) {
    switch (sc) {
      case SDL_SCANCODE_A:
      case SDL_SCANCODE_LEFT:
        keys.left = down;
        break;
      case SDL_SCANCODE_D:
      case SDL_SCANCODE_RIGHT:
        keys.right = down;
        break;
      case SDL_SCANCODE_W:
      case SDL_SCANCODE_UP:
        keys.up = down;
        break;
      case SDL_SCANCODE_S:
      case SDL_SCANCODE_DOWN:
        keys.down = down;
        break;
      case SDL_SCANCODE_SPACE:
        keys.jump = down;
        break;
      case SDL_SCANCODE_ESCAPE:
        // Freezes the game on screen; leaving the app (minimise) is what the game hears as a pause.
        if (down) paused = !paused;
        break;
      default:
        break;
    }
  };

  auto drawPause = [&](platform::Canvas2D& c) {
    if (!paused) return;
    float w = static_cast<float>(host.window().width()),
          h = static_cast<float>(host.window().height());
    c.rect({0, 0}, {w, h}, {0, 0, 0, 0.45f});
    float size = h * 0.08f;
    const char* label = "PAUSED - press Escape";
    c.text({(w - c.measure(label, size)) * 0.5f, h * 0.45f}, label, size, {1, 1, 1, 1});
  };

  if (shot) {
    for (int f = 0; f < opt.frames; ++f) {
      host.window().pumpEvents({});
      if (ui)
        ui->setScreenSize({static_cast<float>(host.window().width()),
                           static_cast<float>(host.window().height())});
      app_.step(1.0 / 60.0);
      host.render(world, platform::cameraView(world), {});
      // Swapped like a shown frame (the driver otherwise holds every frame's buffers), all but
      // the last, which is read back.
      if (f + 1 < opt.frames) host.window().swap();
    }
    if (!host.window().savePng(opt.screenshot, &error)) {
      if (why) *why = error;
      return Result::Failed;
    }
    std::printf("saved %s after %d frames (%s)\n", opt.screenshot.c_str(), opt.frames,
                host.window().rendererName().c_str());
    return Result::Finished;
  }

  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (running && !world.quitting()) {
    host.window().pumpEvents(ev);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    if (ui)
      ui->setScreenSize(
          {static_cast<float>(host.window().width()), static_cast<float>(host.window().height())});
    // Keys reach the game only while nothing covers it, as touches do.
    applyKeys(touchControls.find(world), app_.covered() ? Keys{} : keys, keyJumpHeld);
    app_.step(paused ? 0.0 : dt);
    host.render(world, platform::cameraView(world), drawPause);
    host.window().swap();
  }
  world.setService<engine::AudioBackend>(nullptr);
  return Result::Finished;
}
