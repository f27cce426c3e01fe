#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"

class GameApp;

// Plays the game in a desktop window until it is closed: real frame time in, the 3D scene and
// the UI tree out, mouse/touch on the touch controls, WASD/arrows move, Space jumps, Escape
// pauses. With a screenshot file it renders `frames` frames at 60 per second instead and
// saves the last one as a PNG.
class DesktopSession {
 public:
  enum class Result { Finished, NoDisplay, Failed };

  DesktopSession();
  ~DesktopSession();
  // Opens the window (hidden when `screenshot`): NoDisplay or Failed with a one-line reason.
  Result open(const CommandLine& options, std::string* why);
  // Plays `app` (initialised after open) until the window closes.
  Result run(GameApp& app, std::string* why);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
