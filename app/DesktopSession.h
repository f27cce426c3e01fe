#pragma once

#include <string>

class GameApp;

// Plays the game in a desktop window until it is closed: real frame time in, the 3D scene and
// the UI tree out, mouse/touch on the touch controls, WASD/arrows move, Space jumps, Escape
// pauses. With a screenshot file it renders `frames` frames at 60 per second instead and
// saves the last one as a PNG.
class DesktopSession {
 public:
  enum class Result { Finished, NoDisplay, Failed };

  explicit DesktopSession(GameApp& app) : app_(app) {}
  // `why` gets a one-line reason for NoDisplay and Failed.
  Result run(std::string* why);

 private:
  GameApp& app_;
};
