/*
 * Turns contact with a wave volume into a death and, for the player, into the overlay, hidden
 * controls and a delayed died screen. WavesControl calls Init before the sweep and DisableCollider
 * after it, so the character callbacks matter only in between.
 */
#include "game/gameplay/Wave.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/render/ShapeRenderer.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/services/AudioControl.h"

namespace {
Character* characterOf(engine::CharacterBody& body) {
  return body.gameObject().getComponent<Character>();
}

// A true result also proves that PlayerControl::instance is set, which lets the callers below use
// it unchecked.
bool isPlayer(const Character* c) {
  return c && PlayerControl::instance && PlayerControl::instance->curChar == c;
}
}  // namespace

void Wave::Init(float scale) {
  transform().setLocalScale({1, scale, 1});
  ActiveCollider();
}

void Wave::ActiveCollider() {
  for (engine::BoxCollider* c : colliders)
    if (c) c->setEnabled(true);
  if (shape) shape->setEnabled(true);
}

void Wave::DisableCollider() {
  for (engine::BoxCollider* c : colliders)
    if (c) c->setEnabled(false);
  if (shape) shape->setEnabled(false);
}

void Wave::onCharacterEnter(engine::CharacterBody& body) {
  Character* c = characterOf(body);
  // A wave has several volumes, so a character already dying may enter another; it must not be
  // thrown or counted again.
  if (!c || c->isDying) return;
  c->ForceNotGrounded(3);
  // Only the rotation is applied, so the height factor set by Init does not change the throw:
  // direction (0, 1, 0) stays at speed 10 even on a volume scaled 20 times.
  glm::vec3 d = useLocalSpace ? transform().rotation() * direction : direction;
  c->Die(d * jumpPadVelocity);
  if (!isPlayer(c)) return;
  // The wave is the maps' jump pad: it launches the player at jumpPadVelocity.
  if (AudioControl::Instance) AudioControl::Instance->PlayJumpPad();
  PlayerControl::instance->InWave();
  if (UiManager::instance && UiManager::instance->input)
    UiManager::instance->input->setActive(false);
  // On real time: the died screen opens even while the game is paused.
  world().after(
      1.0,
      [] {
        if (UiManager::instance) UiManager::instance->ShowPopupDied(true, false);
      },
      true);
}

void Wave::onCharacterStay(engine::CharacterBody& body) {
  if (isPlayer(characterOf(body))) PlayerControl::instance->InWave();
}

void Wave::onCharacterExit(engine::CharacterBody& body) {
  if (isPlayer(characterOf(body))) PlayerControl::instance->OutWave();
}
