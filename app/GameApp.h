#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/core/World.h"

namespace engine {
class SqliteStore;
}
namespace sdk {
class EventLog;
}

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

  // Host events (window focus/minimise, quit).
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
  bool quit_ = false;
};
