#include "app/WebSession.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "app/WebFetch.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/services/AudioControl.h"
#include "game/ui/MobileButtonHandler.h"
#include "game/ui/PopupEnd.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/TouchInputHandler.h"
#include "platform/desktop/KeyboardControls.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebCanvas.h"
#include "sdk/ads/AdMarketLedger.h"
#include "sdk/ads/UiAdPresenter.h"
#include "sdk/remote/RemoteConfig.h"

namespace {

// Writes the in-memory file system's data folder to IndexedDB, one write at a time (a write
// asked while one runs is made after it).
EM_JS(void, tide_sync_data, (), {
  if (Module.tideSyncing) {
    Module.tideSyncAgain = true;
    return;
  }
  Module.tideSyncing = true;
  FS.syncfs(
      false, function(err) {
        // The false passed to syncfs means from memory to persistent storage. This callback runs
        // when that copy has ended, whether or not it failed.
        Module.tideSyncing = false;
        if (err) console.warn('store not saved: ' + err);
        Module.tideSyncs = (Module.tideSyncs || 0) + 1;
        if (Module.tideSyncAgain) {
          // Cleared before the restart, so several requests made during one write lead to a single
          // further write.
          Module.tideSyncAgain = false;
          _tide_web_sync();
        }
      });
});

}  // namespace

// Exported so that the script above can call back into it as _tide_web_sync.
extern "C" EMSCRIPTEN_KEEPALIVE void tide_web_sync() {
  tide_sync_data();
}

struct WebSession::Impl {
  explicit Impl(CommandLine options) : app(std::move(options)) {}
  // Before the game: the world holds them as services until it goes.
  platform::WebAudio audio;
  std::unique_ptr<WebFetch> fetch;
  GameApp app;
  platform::WebCanvas canvas;
  platform::WebEvents events;
  platform::KeyboardControls keys;
  TouchInputHandler* touch = nullptr;
  int touchScene = -2;
  bool keyJumpHeld = false;
  double last = 0;
  long long frames = 0;
  long long syncedWrites = -1;
  double lastSync = -1;

  // What the page's check asked of the remote configuration (tide_web_remote_fetch).
  int remoteCompleted = 0, remoteFaulted = 0;
  std::string remoteValue;

  static Impl* current;

  // The browser's sound and fetch in place of the silent back end and the worker thread.
  void install() {
    engine::World& w = app.world();
    std::string why;
    if (audio.open(&why)) {
      for (const auto& r : app.soundRecipes()) audio.addClip(r);
      w.setService<engine::AudioBackend>(&audio);
    } else {
      w.log().warning("Playing without sound: " + why);
    }
    fetch = std::make_unique<WebFetch>(w.mainThread());
    w.setService<sdk::HttpRequester>(fetch.get());
  }

  // Searches again when the active scene changes, since the cached handler belongs to the scene it
  // was found in. While none is found, each call repeats the search.
  TouchInputHandler* touchControls() {
    engine::World& w = app.world();
    if (w.scenes().activeSceneIndex() != touchScene || !touch) {
      touchScene = w.scenes().activeSceneIndex();
      touch = w.findObjectOfType<TouchInputHandler>();
    }
    return touch;
  }

  void wire() {
    auto* ui = app.world().system<engine::UiEventSystem>();
    auto toUi = [this](float x, float y) {
      return glm::vec2(x, static_cast<float>(canvas.height()) - y);  // the UI is y-up
    };
    events.pointerDown = [ui, toUi](int id, float x, float y) { ui->pointerDown(id, toUi(x, y)); };
    events.pointerMove = [ui, toUi](int id, float x, float y) { ui->pointerMove(id, toUi(x, y)); };
    events.pointerUp = [ui, toUi](int id, float x, float y) { ui->pointerUp(id, toUi(x, y)); };
    events.key = [this](const std::string& code, bool down) { key(code, down); };
    events.focus = [this](bool focused) { app.focus(focused); };
    events.hidden = [this](bool hidden) {
      // Leaving the page is leaving the app: paused, and everything committed written out now,
      // as a phone may end a hidden tab without another word.
      app.pause(hidden);
      if (hidden) sync(true);
    };
    canvas.listen(&events);
    // A page opened in a background tab starts as an app opened behind another.
    EmscriptenVisibilityChangeEvent v;
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden)
      events.hidden(true);
  }

  void key(const std::string& code, bool down) {
    if (code == "KeyA" || code == "ArrowLeft")
      keys.left = down;
    else if (code == "KeyD" || code == "ArrowRight")
      keys.right = down;
    else if (code == "KeyW" || code == "ArrowUp")
      keys.up = down;
    else if (code == "KeyS" || code == "ArrowDown")
      keys.down = down;
    else if (code == "Space")
      keys.jump = down;
    else if (code == "Escape" && down)
      keys.back = true;
  }

  void applyKeys() {
    TouchInputHandler* t = touchControls();
    if (!t) return;
    const bool covered = app.covered();
    // Sends zero while an ad covers the game, so a held key does not keep the player walking.
    if (t->joystick)
      t->joystick->setExternalDirection(covered ? glm::vec2(0.0f) : keys.direction());
    if (t->btnJump) {
      if (keys.jump && !covered) {
        t->btnJump->buttonPressed = t->btnJump->direction;
        // Remembers who pressed the button: the branch below releases it once, and leaves a press
        // made by touch alone.
        keyJumpHeld = true;
      } else if (keyJumpHeld) {
        t->btnJump->buttonPressed = 0;
        keyJumpHeld = false;
      }
    }
    // takeBack stands first in the test so that it is called even while the game is covered.
    if (keys.takeBack() && !covered) PopupSetting::OnBackKey(app.world());
  }

  // Asks for a save when the write count has changed and half a second has passed since the last
  // request. A write 0.2 s after a request waits for a later frame; now skips both tests.
  void sync(bool now) {
    engine::SqliteStore* store = app.store();
    if (!store) return;
    const long long writes = store->writeCount();
    const double t = emscripten_get_now() / 1000.0;
    if (writes == syncedWrites && !now) return;
    if (!now && t - lastSync < 0.5) return;
    syncedWrites = writes;
    lastSync = t;
    tide_sync_data();
  }

  void frame() {
    const double now = emscripten_get_now() / 1000.0;
    // The first frame has no predecessor and steps by zero.
    const double dt = last > 0 ? now - last : 0.0;
    last = now;
    // Fitted before the UI is told its size, so layout, input and drawing use the same dimensions
    // in this frame.
    canvas.fitToPage();
    if (auto* ui = app.world().system<engine::UiEventSystem>())
      ui->setScreenSize({static_cast<float>(canvas.width()), static_cast<float>(canvas.height())});
    applyKeys();
    app.step(dt);
    canvas.frame().render(app.world(), platform::cameraView(app.world()), canvas.width(),
                          canvas.height(), {});
    ++frames;
    sync(false);
  }

  static void frameCallback(void* self) { static_cast<Impl*>(self)->frame(); }
};

WebSession::Impl* WebSession::Impl::current = nullptr;

bool WebSession::start(CommandLine options, std::string* why) {
  const std::string font = options.contentDir + "/fonts/DejaVuSans.ttf";
  const std::string skin = options.contentDir + "/ui/skin.json";
  // Owned by the page from here on: the browser calls the frame callback until it is closed.
  auto* s = new Impl(std::move(options));
  if (!s->canvas.open(font, skin, why) || !s->app.init(why, true)) {
    delete s;
    return false;
  }
  Impl::current = s;
  s->install();
  s->wire();
  emscripten_set_main_loop_arg(Impl::frameCallback, s, 0, 0);
  return true;
}

std::string WebSession::probe() {
  nlohmann::json j;
  Impl* s = Impl::current;
  if (!s) return "{}";
  engine::World& w = s->app.world();
  j["frames"] = s->frames;
  j["scene"] = w.scenes().activeSceneIndex();
  j["covered"] = s->app.covered();
  j["paused"] = s->app.paused();
  j["focused"] = s->app.focused();
  j["width"] = s->canvas.width();
  j["height"] = s->canvas.height();
  if (auto* store = s->app.store()) {
    j["writes"] = store->writeCount();
    j["persistent"] = store->persistent();
  }
  if (PointControl::Instance) j["cups"] = PointControl::Instance->cups;
  // App-open ads shown so far, on either network.
  if (auto* ledger = w.service<sdk::AdMarketLedger>()) {
    int appOpen = 0;
    for (const auto& [key, tally] : ledger->units())
      if (std::get<1>(key) == "appopen") appOpen += tally.impressions;
    j["appOpenShown"] = appOpen;
    j["appOpenReady"] = !std::get<0>(ledger->bestReady("appopen", w.time().unscaledTime)).empty();
  }
  if (auto* rc = w.service<sdk::RemoteConfig>())
    j["remote"] = {{"reads", rc->sourceReads()},
                   {"inFlight", rc->requestInFlight()},
                   {"deadline", rc->profile().httpTimeoutSeconds},
                   {"maxBytes", rc->profile().maxAnswerBytes},
                   {"lastError", rc->lastError()},
                   {"completed", s->remoteCompleted},
                   {"faulted", s->remoteFaulted},
                   {"value", s->remoteValue}};
  if (AudioControl* a = AudioControl::Instance) {
    j["volumes"] = {a->soundVolume, a->musicVolume};
    if (a->jump) j["jumpClip"] = a->jump->name;
  }
  if (PlayerControl::instance && PlayerControl::instance->curChar) {
    const glm::vec3 p = PlayerControl::instance->curChar->transform().position();
    j["player"] = {p.x, p.y, p.z};
  }
  // Where to tap, in canvas pixels from the top left.
  const float h = static_cast<float>(s->canvas.height());
  auto at = [h](const engine::Component& c) {
    auto* r = c.gameObject().getComponent<engine::RectTransform>();
    if (!r) return nlohmann::json();
    const glm::vec2 m = r->screenRect().center();
    return nlohmann::json{m.x, h - m.y};
  };
  if (auto* ads = w.service<sdk::UiAdPresenter>();
      ads && ads->closeButton() && ads->closeButton()->isActiveAndEnabled())
    j["adClose"] = at(*ads->closeButton());
  // The died panel (a wave took the runner) and its respawn button.
  if (UiManager* ui = UiManager::instance) {
    j["died"] = ui->popupDied && ui->popupDied->gameObject().activeInHierarchy();
    if (ui->buttonRespawn && ui->buttonRespawn->activeInHierarchy())
      if (auto* b = ui->buttonRespawn->getComponent<engine::RectTransform>()) j["respawn"] = at(*b);
  }
  if (TouchInputHandler* t = s->touchControls(); t && t->joystick) {
    j["joystick"] = at(*t->joystick);
    j["joystickDirection"] = {t->joystick->direction().x, t->joystick->direction().y};
  }
  return j.dump();
}

// Answers false, changing nothing, until a session has started and PointControl has an instance.
bool WebSession::addCups(int cups) {
  if (!Impl::current || !PointControl::Instance) return false;
  PointControl::Instance->AddCups(cups);
  return true;
}

bool WebSession::setVolumes(float sound, float music) {
  if (!Impl::current || !AudioControl::Instance) return false;
  AudioControl::Instance->SetSoundVolume(sound);
  AudioControl::Instance->SetMusicVolume(music);
  return true;
}

bool WebSession::fetchRemote(const std::string& url, const std::string& key) {
  Impl* s = Impl::current;
  sdk::RemoteConfig* rc = s ? s->app.world().service<sdk::RemoteConfig>() : nullptr;
  if (!rc) return false;
  rc->profile().source = url;
  rc->fetch(0, [s, rc, key](sdk::FetchOutcome outcome) {
    if (outcome != sdk::FetchOutcome::Completed) {
      ++s->remoteFaulted;
      return;
    }
    ++s->remoteCompleted;
    rc->activate([s, rc, key](bool) { s->remoteValue = rc->getValue(key).stringValue(); });
  });
  return true;
}
