#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"

// Plays the game in the page: the loop is the browser's frame callback, the state lives on the
// heap for as long as the page does. Touch and mouse reach the touch controls, keys as on the
// desktop; the page's visibility pauses the game as leaving the app does on a phone, its focus
// is the app's focus. The store lives on the browser's IndexedDB-backed file system, written
// through whenever it has taken writes (at most twice a second) and whenever the page is hidden.
// Sound goes through Web Audio, remote configuration through the browser's fetch.
class WebSession {
 public:
  // What the page's check reads back, as one JSON object.
  static std::string probe();
  // Pays `cups` as a finished map does (PointControl::AddCups); false before the game scene.
  static bool addCups(int cups);
  // Sets the effects and music volumes as the settings' sliders do; false before the game scene.
  static bool setVolumes(float sound, float music);
  // Fetches the remote values from `url` from now on, as the game's own fetches do, then
  // activates them and keeps the value of `key` for the probe; false before the game is up.
  static bool fetchRemote(const std::string& url, const std::string& key);
  // Starts the game (the data folder is mounted and loaded); false with a reason on the page.
  static bool start(CommandLine options, std::string* why);

 private:
  struct Impl;
};
