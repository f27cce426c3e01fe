/*
 * Copies the camera's rotation each late update; if awake finds no camera, the object's rotation
 * is left alone.
 */
#include "game/services/RotateText.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

void RotateText::awake() {
  if (auto* camera = world().findObjectOfType<engine::Camera>(true)) cam = &camera->transform();
}

void RotateText::lateUpdate() {
  if (cam) transform().setRotation(cam->rotation());
}
