#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"

class GameApp;
namespace platform {
class Canvas2D;
struct WindowEvents;
}  // namespace platform

// Plays the game in a desktop window until it is closed: real frame time in, the 3D scene and
// the UI tree out, mouse/touch on the touch controls, WASD/arrows move, Space jumps, Escape
// opens and closes the settings. With a screenshot file it renders `frames` frames at 60 per
// second instead and saves the last one as a PNG.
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
  Result takeScreenshot(GameApp& app, std::string* why);
  void startSound(GameApp& app);
  void stopSound(GameApp& app);
  // The window's events: pointers on the UI tree, keys on the keyboard controls, focus and
  // minimise to the app.
  platform::WindowEvents windowEvents(GameApp& app);
  void fitUiToWindow(GameApp& app);
  // Real frame time in, a frame drawn, until the window closes or the game quits.
  void playInWindow(GameApp& app);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};
