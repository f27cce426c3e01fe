#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

// The screens a screenshot can be taken of, reached in the game scene the way a player reaches
// them: walking into the first map's egg spot opens the shop; buying the egg with the cups it
// costs shows the claim popup; a few hatched pets and the PETS button open the inventory; the
// pause button opens the settings; being washed away shows the died panel.
namespace ScreenState {

// The names a screenshot accepts ("play" is the game as it starts).
const std::vector<std::string>& names();
bool known(const std::string& name);
// The game scene is up with its player and nothing covering it.
bool gameReady(engine::World& world);
// Brings the game scene into `name`; false, with the reason, when the scene lacks what it needs.
bool enter(engine::World& world, const std::string& name, std::string* why);

}  // namespace ScreenState
