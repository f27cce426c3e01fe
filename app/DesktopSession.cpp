/*
 * Connects the game's world to a real window: SDL events become UI pointers, keys and app pauses,
 * and each world step is followed by a drawn frame. open() must succeed before run(), which either
 * plays in real time with sound until the window closes or the game quits, or renders a fixed
 * number of silent frames and saves the last. Both paths set the UI size, step the app, then
 * render, in that order. Window, sound and key state live in Impl, which has to outlive the
 * world's use of the sound backend.
 */
#include "app/DesktopSession.h"

#include <SDL.h>

#include <cstdio>

#include "app/GameApp.h"
#include "app/ScreenState.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ui/MobileButtonHandler.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/TouchInputHandler.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/KeyboardControls.h"
#include "platform/desktop/SdlAudioBackend.h"

namespace {

// The touch controls of the active scene, looked up again only when the scene changes.
struct TouchControls {
  int scene = -2;
  TouchInputHandler* handler = nullptr;
  TouchInputHandler* find(engine::World& world) {
    int active = world.scenes().activeSceneIndex();
    // While no handler has been found the search is repeated on each call, since the controls may
    // appear some frames after their scene becomes active.
    if (active != scene || !handler) {
      scene = active;
      handler = world.findObjectOfType<TouchInputHandler>();
    }
    return handler;
  }
};

// Keys steer the on-screen controls, so the game sees one input whichever the player uses.
void applyKeys(TouchInputHandler* touch, glm::vec2 direction, bool jump, bool& keyJumpHeld) {
  // The keyboard writes to the same fields as the touch controls. keyJumpHeld records that the
  // button was pressed by the key, so the button is reset once, on release; resetting it whenever
  // Space is up would cancel a finger held on the button.
  if (!touch) return;
  if (touch->joystick) touch->joystick->setExternalDirection(direction);
  if (touch->btnJump) {
    if (jump) {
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
  platform::SdlAudioBackend audio;
  bool audioOn = false;
  platform::KeyboardControls keys;
  TouchControls touchControls;
  bool keyJumpHeld = false;
  bool running = true;
};

DesktopSession::DesktopSession() : impl_(std::make_unique<Impl>()) {}
// Defined here and not in the header because unique_ptr needs the complete Impl to delete it.
DesktopSession::~DesktopSession() = default;

// contentDir must be filled in already, as the font and skin paths are built from it. Finished
// here means only that the window is open.
DesktopSession::Result DesktopSession::open(const CommandLine& opt, std::string* why) {
  platform::DesktopHost::Options o;
  o.width = opt.width;
  o.height = opt.height;
  o.visible = opt.screenshot.empty();
  o.fontPath = opt.contentDir + "/fonts/DejaVuSans.ttf";
  o.skinPath = opt.contentDir + "/ui/skin.json";
  std::string error;
  if (!impl_->host.open(o, &error)) {
    if (why) *why = error;
    // The kind of failure is read from the start of the host's message, so rewording "no display"
    // there would turn NoDisplay into Failed.
    return error.rfind("no display", 0) == 0 ? Result::NoDisplay : Result::Failed;
  }
  return Result::Finished;
}

DesktopSession::Result DesktopSession::run(GameApp& app, std::string* why) {
  if (!app.options().screenshot.empty()) return takeScreenshot(app, why);
  startSound(app);
  playInWindow(app);
  stopSound(app);
  return Result::Finished;
}

void DesktopSession::startSound(GameApp& app) {
  engine::World& world = app.world();
  std::string error;
  // A machine without sound still plays: the silent backend that GameApp::init() installed stays
  // in place.
  if (!impl_->audio.open(&error)) {
    world.log().warning("Playing without sound: " + error);
    return;
  }
  // Clips are added before the backend becomes the world's service, so the game does not meet a
  // backend that lacks them.
  for (const auto& r : app.soundRecipes()) impl_->audio.addClip(r);
  world.setService<engine::AudioBackend>(&impl_->audio);
  impl_->audioOn = true;
}

void DesktopSession::stopSound(GameApp& app) {
  // The world holds a bare pointer to a backend this session owns, so it is taken back before the
  // session can go. When sound never started, the silent backend is left alone.
  if (impl_->audioOn) app.world().setService<engine::AudioBackend>(nullptr);
  impl_->audioOn = false;
}

void DesktopSession::fitUiToWindow(GameApp& app) {
  if (auto* ui = app.world().system<engine::UiEventSystem>())
    ui->setScreenSize({static_cast<float>(impl_->host.window().width()),
                       static_cast<float>(impl_->host.window().height())});
}

DesktopSession::Result DesktopSession::takeScreenshot(GameApp& app, std::string* why) {
  const CommandLine& opt = app.options();
  platform::DesktopHost& host = impl_->host;
  engine::World& world = app.world();
  if (!opt.screen.empty()) {
    // Played without drawing until the game scene is up and settled, then the screen.
    fitUiToWindow(app);
    auto ready = [&] { return ScreenState::gameReady(world) && !app.covered(); };
    // At most 7200 steps, which is 120 game seconds, so a scene that never comes up ends in an
    // error and not a hang. The next 60 steps give it one second to settle; an ad may cover it in
    // that time, hence the second wait.
    for (int f = 0; f < 120 * 60 && !ready(); ++f) app.step(1.0 / 60.0);
    for (int f = 0; f < 60; ++f) app.step(1.0 / 60.0);
    for (int f = 0; f < 120 * 60 && !ready(); ++f) app.step(1.0 / 60.0);  // an ad at the start
    std::string error;
    if (!ready()) error = "the game scene did not come up";
    // Success is judged by the error text staying empty, not by the return value.
    if (error.empty()) ScreenState::enter(world, opt.screen, &error);
    if (!error.empty()) {
      if (why) *why = "cannot bring up '" + opt.screen + "': " + error;
      return Result::Failed;
    }
  }
  // Each step is exactly 1/60 s whatever the drawing takes, so 60 frames show the game one second
  // on. Events are pumped with empty handlers, so input does not alter the picture.
  for (int f = 0; f < opt.frames; ++f) {
    host.window().pumpEvents({});
    fitUiToWindow(app);
    app.step(1.0 / 60.0);
    host.render(world, platform::cameraView(world), {});
    // Swapped like a shown frame (the driver otherwise holds every frame's buffers), all but
    // the last, which is read back.
    if (f + 1 < opt.frames) host.window().swap();
  }
  std::string error;
  if (!host.window().savePng(opt.screenshot, &error)) {
    if (why) *why = error;
    return Result::Failed;
  }
  std::printf("saved %s after %d frames (%s)\n", opt.screenshot.c_str(), opt.frames,
              host.window().rendererName().c_str());
  return Result::Finished;
}

platform::WindowEvents DesktopSession::windowEvents(GameApp& app) {
  platform::DesktopHost& host = impl_->host;
  auto* ui = app.world().system<engine::UiEventSystem>();
  // In a window 720 high, a pointer at y = 20 from the top becomes 700. The height is read at each
  // event, so the result stays right after a resize.
  auto toScreen = [&host](float x, float y) {
    return glm::vec2(x, static_cast<float>(host.window().height()) - y);  // the UI is y-up
  };
  platform::WindowEvents ev;
  // Only clears the flag: the frame in progress is finished, and the loop ends at its next test.
  ev.quit = [this] { impl_->running = false; };
  ev.pointerDown = [ui, toScreen](int id, float x, float y) {
    if (ui) ui->pointerDown(id, toScreen(x, y));
  };
  ev.pointerMove = [ui, toScreen](int id, float x, float y) {
    if (ui) ui->pointerMove(id, toScreen(x, y));
  };
  ev.pointerUp = [ui, toScreen](int id, float x, float y) {
    if (ui) ui->pointerUp(id, toScreen(x, y));
  };
  ev.focus = [&app](bool focused) { app.focus(focused); };
  ev.minimize = [&app](bool minimized) { app.pause(minimized); };
  ev.key = [this](int scancode, bool down) { impl_->keys.key(scancode, down); };
  return ev;
}

void DesktopSession::playInWindow(GameApp& app) {
  platform::DesktopHost& host = impl_->host;
  engine::World& world = app.world();
  const platform::WindowEvents ev = windowEvents(app);
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (impl_->running && !world.quitting()) {
    host.window().pumpEvents(ev);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    fitUiToWindow(app);
    // Keys reach the game only while nothing covers it, as touches do.
    const bool covered = app.covered();
    // While covered, a zero direction and no jump are still passed on instead of skipping the
    // call. If Space is down when an ad comes up, this releases the button and centres the stick;
    // otherwise the character would keep its last input behind the ad.
    applyKeys(impl_->touchControls.find(world), covered ? glm::vec2(0.0f) : impl_->keys.direction(),
              !covered && impl_->keys.jump, impl_->keyJumpHeld);
    // The game goes on behind its settings as on a phone; minimising the window pauses it.
    if (impl_->keys.takeBack() && !covered) PopupSetting::OnBackKey(world);
    app.step(dt);
    host.render(world, platform::cameraView(world), {});
    host.window().swap();
  }
}
