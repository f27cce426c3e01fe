#pragma once

#include <string>

#include "app/SessionSummary.h"

class GameApp;

// A headless session: the game stepped at 60 frames per second on simulated clocks, as fast as
// the machine allows, with a ScriptedPlayer at the touch controls, for the command line's
// --seconds of game time; while an ad covers the game, frames go on in real time only, so a
// session steps more frames than 60 a game second. Everything the game writes goes where the app
// was told (store and event log in the data folder), so a later session on the same folder
// continues from it.
class HeadlessSession {
 public:
  static constexpr double kFramesPerSecond = 60;

  // `app` must be initialised (GameApp::init) and not yet stepped; it must outlive the session.
  explicit HeadlessSession(GameApp& app) : app_(app) {}

  // Plays the session, then quits the app (quit callbacks, store and event log made durable,
  // objects torn down) and answers what happened. Call once. Stops early, saying so in the
  // log, if game time stands still for long (a time scale left at 0).
  SessionSummary run();

  // Writes `summary` as one JSON object (and a newline) to `path`; false with a one-line reason.
  static bool writeJson(const SessionSummary& summary, const std::string& path, std::string* error);

 private:
  // The frames of the session; their count, time and wall time into `s`.
  void play(SessionSummary& s);
  // What the quit left in the store and the event log.
  void countStored(SessionSummary& s);

  GameApp& app_;
};
