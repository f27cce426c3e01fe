// The game's page: mounts the data folder on IndexedDB, loads what an earlier visit kept, then
// starts the game on the preloaded content. `?seed=N` in the address replays a seed;
// `?remote=URL` fetches the remote values from URL (relative to the page) instead of the file.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/WebSession.h"

namespace {

EM_JS(void, tide_mount_data, (), {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  FS.syncfs(
      true, function(err) {
        if (err) console.warn('no saved game could be read: ' + err);
        _tide_web_start();
      });
  // A tab closed or sent away writes what it holds before it goes.
  window.addEventListener(
      'pagehide', function() { _tide_web_sync(); });
});

EM_JS(double, tide_seed_in_address, (), {
  var m = /[?&]seed=([0-9]+)/.exec(location.search);
  return m ? Number(m[1]) : -1;
});

// The remote document's address made whole against the page's; empty without one, and for one
// that is malformed or on another server: an address anyone can hand out must neither keep the
// game from starting nor point it at someone else's values.
EM_JS(char*, tide_remote_in_address, (), {
  var m = /[?&]remote=([^&]+)/.exec(location.search);
  var url = "";
  if (m) {
    try {
      var asked = new URL(decodeURIComponent(m[1]), location.href);
      if (asked.origin == location.origin)
        url = asked.href;
      else
        console.warn("remote= ignored: " + asked.origin + " is not the server of the page");
    } catch (e) {
      console.warn("remote= ignored: " + e);
    }
  }
  var size = lengthBytesUTF8(url) + 1;
  var text = _malloc(size);
  stringToUTF8(url, text, size);
  return text;
});

EM_JS(void, tide_show_failure, (const char* why), {
  var text = UTF8ToString(why);
  console.error('Tide Runner cannot start: ' + text);
  var p = document.getElementById('status');
  if (p) p.textContent = 'The game cannot start: ' + text;
});

// The page reads the state through this (frames, scene, cups, where the buttons are).
std::string probeText;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tide_web_start() {
  CommandLine options;
  options.contentDir = "/content";
  options.dataDir = "/data";
  options.bakedNavigation = "/navmesh";  // the native build's, preloaded with the content
  const double seed = tide_seed_in_address();
  if (seed >= 0) {
    options.seed = static_cast<std::uint64_t>(seed);
    options.seedGiven = true;
  }
  char* remote = tide_remote_in_address();
  options.remoteConfig = remote;
  std::free(remote);
  std::string why;
  if (!WebSession::start(options, &why)) tide_show_failure(why.c_str());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tide_web_probe() {
  probeText = WebSession::probe();
  return probeText.c_str();
}

// The check's stand-in for finishing a map: the cups a finish pays, through the same call.
extern "C" EMSCRIPTEN_KEEPALIVE int tide_web_add_cups(int cups) {
  return WebSession::addCups(cups);
}

// The settings' volume sliders, for the check's sound cases.
extern "C" EMSCRIPTEN_KEEPALIVE int tide_web_set_volumes(float sound, float music) {
  return WebSession::setVolumes(sound, music);
}

// A fetch of the remote values from `url`, as the game makes them (the check's remote cases).
extern "C" EMSCRIPTEN_KEEPALIVE int tide_web_remote_fetch(const char* url, const char* key) {
  return WebSession::fetchRemote(url, key);
}

int main() {
  tide_mount_data();
  return 0;  // the runtime stays: the page calls back into it
}
