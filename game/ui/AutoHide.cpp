#include "game/ui/AutoHide.h"

#include "engine/core/GameObject.h"

void AutoHide::onEnable() {
  // Deactivating the object cancels the call, so each showing has exactly one pending.
  invoke("Hide", seconds, [this] { gameObject().setActive(false); });
}
