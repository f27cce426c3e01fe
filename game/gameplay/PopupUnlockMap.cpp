#include "game/gameplay/PopupUnlockMap.h"

void PopupUnlockMap::Open() {
  // Filled in with the game-flow screens.
}
