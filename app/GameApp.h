#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/core/World.h"

namespace engine {
class LogFile;
class SqliteStore;
class StderrEcho;
}  // namespace engine
namespace sdk {
class AdPresenter;
class EventLog;
}  // namespace sdk

// The composition root of the game: one World with its systems, the store in the data folder,
// the service stand-ins on their profiles, and the two scenes (0 = loading, 1 = game).
class GameApp {
 public:
  explicit GameApp(CommandLine options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Wires everything and starts the loading scene; `forPerson` shows ads as screens a person
  // closes (else the profile's simulated user closes them). False with a one-line reason when
  // the content, a profile or the data folder cannot be used.
  bool init(std::string* error, bool forPerson = false);

  engine::World& world() { return *world_; }
  const CommandLine& options() const { return options_; }
  const std::string& dataDir() const { return dataDir_; }
  sdk::EventLog* eventLog() { return eventLog_.get(); }
  // The sound catalogue read from content at init (a sound back end synthesises from it).
  const std::vector<engine::SoundRecipe>& soundRecipes() const { return sounds_; }
  engine::SqliteStore* store() { return store_.get(); }
  // The log of the last few sessions in the data folder ("log.txt").
  std::string logPath() const { return dataDir_ + "/log.txt"; }

  // One frame of `realDeltaSeconds` (>= 0) of real time, as the front ends step the game. A
  // full-screen ad on screen covers the app as another screen does on a phone: the game hears
  // it between frames, focus lost then paused when the ad comes up, resumed then focused after
  // it has closed. While the app is paused (covered, or by the host) a frame advances real time
  // only: game time, physics and what waits on game time stand still.
  void step(double realDeltaSeconds);
  // A full-screen ad covers the app (as of the last step).
  bool covered() const { return covered_; }
  // Whether the game was last told it is paused, and has focus.
  bool paused() const { return paused_; }
  bool focused() const { return focused_; }

  // Host events (window focus/minimise; a phone's leaving for another app and returning). The
  // game hears only changes of the whole app's state: it stays paused and unfocused while an
  // ad covers it, whatever the host says meanwhile.
  void pause(bool paused);
  void focus(bool focused);
  // Quit callbacks, a checkpoint of the store, then the objects torn down while services live.
  void quit();

 private:
  CommandLine options_;
  std::string dataDir_;
  std::vector<engine::SoundRecipe> sounds_;
  // Declared before the world: they outlive it (the world forgets lent services first).
  std::unique_ptr<engine::SqliteStore> store_;
  std::unique_ptr<sdk::EventLog> eventLog_;
  std::unique_ptr<engine::World> world_;
  // After the world: they leave its log first.
  std::unique_ptr<engine::StderrEcho> echo_;
  std::unique_ptr<engine::LogFile> logFile_;
  sdk::AdPresenter* presenter_ = nullptr;
  bool quit_ = false;
  // What the host says, whether an ad covers the app, and what the game was last told.
  bool hostPaused_ = false, hostFocused_ = true, covered_ = false;
  bool paused_ = false, focused_ = true;

  // Tells the game what changed, losses first: focus lost, paused; then resumed, focused.
  void deliver();

  // The steps of init, in their order.
  struct Startup;
  bool locateContent(std::string* error);
  bool loadContent(Startup& c, std::string& why);
  bool openDataDir(std::string& why);
  void openWorld();
  bool installAds(bool forPerson, std::string& why);
  void seedAndClock(bool forPerson);
  void openRecords(bool forPerson);
  void installSystems();
  void installServices(bool forPerson, Startup& c);
  void registerScenes(Startup& c);
};
