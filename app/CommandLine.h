#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Settings of one run of tiderun, from its command line.
struct CommandLine {
  bool headless = false;     // run the scripted player without a window
  double seconds = 300;      // game seconds of a headless session. [Limit: > 0]
  std::uint64_t seed = 1;    // random seed of the session
  bool seedGiven = false;    // --seed was on the command line
  std::string dataDir;       // store, event log and other output; empty = the user's data folder
  std::string contentDir;    // empty = found beside the executable (ContentLocator)
  std::string remoteConfig;  // file path or http(s) URL of the remote values; empty = the profile's
  std::string adsProfile;    // ad-network profile file; empty = content default
  std::string summaryJson;   // where to write the session summary; empty = none
  std::string screenshot;    // render `frames` frames and save a PNG here
  int frames = 60;           // frames before the screenshot. [Limit: >= 1]
  std::string screen;        // with a screenshot: the screen to bring up first; empty = none
  int width = 1280, height = 720;
  bool verbose = false;  // echo the engine log to stderr
  // Folder of baked navigation meshes; empty = the one beside the executable.
  std::string bakedNavigation;
  bool help = false;
  bool version = false;
  std::string icon;            // draw the game's icon into this PNG and exit
  bool notifications = false;  // print the notification plan kept in the data folder, and stop

  // Parses argv; answers nullopt and sets `error` to a one-line message on bad input.
  static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string* error);
  // Every option, one a line; the README's options table is this text.
  static const char* usage();
};

// Exit statuses of tiderun.
enum ExitStatus : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// The user's data folder: $XDG_DATA_HOME/tiderunner, else $HOME/.local/share/tiderunner, else
// ./tiderunner-data.
std::string defaultDataDir();
