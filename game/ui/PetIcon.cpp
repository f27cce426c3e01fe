/*
 * Paints a pet as a little figure of flat images inside a host image. The first Show on an image
 * adds the component and builds the parts; later calls only place, tint, show or hide them, so one
 * image can go from pet to pet. Positions are fractions of the host worked out from the body's
 * box, so a change to lo or hi moves the head, ears, eyes and tail with it.
 */
#include "game/ui/PetIcon.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/PetData.h"

namespace {

// A part stretched over the fraction [min, max] of the icon.
// The sprite names the renderer's skin shapes the parts by.
engine::Image& part(engine::GameObject& icon, const char* name, const char* sprite) {
  auto& o = icon.world().createObject(name, &icon.transform());
  o.addComponent<engine::RectTransform>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& image = o.addComponent<engine::Image>();
  image.sprite = sprite;
  image.raycastTarget = false;
  return image;
}

void span(engine::Image* image, glm::vec2 min, glm::vec2 max) {
  auto* r = image->gameObject().getComponent<engine::RectTransform>();
  r->place(min, max, {0, 0}, {0, 0});
  image->gameObject().setActive(true);
}

void hide(engine::Image* image) {
  image->gameObject().setActive(false);
}

}  // namespace

// Must run once per component: a second run would append further ears, eyes and pupils. The left
// part goes in at index 0 and the right at 1, the order Show counts on.
void PetIcon::Build() {
  engine::GameObject& icon = gameObject();
  tail = &part(icon, "PetIconTail", "pet_tail");
  for (const char* n : {"PetIconEarL", "PetIconEarR"})
    ears.push_back(&part(icon, n, "pet_ear_round"));
  body = &part(icon, "PetIconBody", "pet_body_box");
  head = &part(icon, "PetIconHead", "pet_head");
  for (const char* n : {"PetIconEyeL", "PetIconEyeR"}) eyes.push_back(&part(icon, n, "pet_eye"));
  for (const char* n : {"PetIconPupilL", "PetIconPupilR"})
    pupils.push_back(&part(icon, n, "pet_pupil"));
}

PetIcon& PetIcon::Show(engine::Image& icon, const PetData* data) {
  PetIcon* self = icon.gameObject().getComponent<PetIcon>();
  if (!self) {
    self = &icon.gameObject().addComponent<PetIcon>();
    self->Build();
  }
  icon.color.a = 0;  // the creature is the picture
  if (!data) {
    icon.sprite.clear();
    for (auto* c : {self->body, self->head, self->tail}) hide(c);
    for (auto* v : {&self->ears, &self->eyes, &self->pupils})
      for (auto* c : *v) hide(c);
    return *self;
  }
  icon.sprite = data->icon;
  const PetTemplate& t = data->petTemplate;
  const glm::vec4 tier = PetData::TierColor(data->level);
  // A tier channel of 0.4 gives 0.49 here and 0.24 in the dark shade; alpha is 1 whatever the tier
  // colour holds.
  const glm::vec4 light(glm::mix(glm::vec3(tier), glm::vec3(1.0f), 0.15f), 1);
  const glm::vec4 dark(glm::vec3(tier) * 0.6f, 1);

  // Body: a box fills its square; a sphere is a block with a narrower top; a capsule is
  // narrower and taller.
  glm::vec2 lo(0.18f, 0.08f), hi(0.82f, 0.62f);
  if (t.body == PetTemplate::Body::Capsule) lo.x = 0.26f, hi.x = 0.74f, hi.y = 0.66f;
  const bool rounded = t.body != PetTemplate::Body::Box;
  // The figure's highest point without ears, from which the ears are placed: 0.62 for a box, 0.70
  // for a sphere, 0.74 for a capsule.
  const float top = rounded ? hi.y + 0.08f : hi.y;
  self->body->color = light;
  self->body->sprite = rounded ? "pet_body_round" : "pet_body_box";
  span(self->body, lo, hi);
  self->head->color = light;
  // The head starts 0.01 below the body's top edge, so the two overlap and leave no gap.
  if (rounded)
    span(self->head, {lo.x + 0.08f, hi.y - 0.01f}, {hi.x - 0.08f, top});
  else
    hide(self->head);

  const float cx = 0.5f;
  const float half = (hi.x - lo.x) * 0.5f;
  for (int s = 0; s < 2; ++s) {
    const float side = s == 0 ? -1.0f : 1.0f;
    engine::Image* ear = self->ears[static_cast<std::size_t>(s)];
    ear->color = dark;
    ear->sprite = t.ears == PetTemplate::Ears::Pointy ? "pet_ear_pointy" : "pet_ear_round";
    // For a box half is 0.32, which centres the ears on 0.324 and 0.676.
    const float ex = cx + side * half * 0.55f;
    if (t.ears == PetTemplate::Ears::Pointy)
      span(ear, {ex - 0.04f, top - 0.02f}, {ex + 0.04f, top + 0.2f});
    else if (t.ears == PetTemplate::Ears::Round)
      span(ear, {ex - 0.08f, top - 0.06f}, {ex + 0.08f, top + 0.1f});
    else
      hide(ear);
    const float eyeX = cx + side * half * 0.4f;
    const float eyeY = (lo.y + hi.y) * 0.5f + 0.06f;
    engine::Image* eye = self->eyes[static_cast<std::size_t>(s)];
    eye->color = {1, 1, 1, 1};
    span(eye, {eyeX - 0.07f, eyeY - 0.07f}, {eyeX + 0.07f, eyeY + 0.07f});
    engine::Image* pupil = self->pupils[static_cast<std::size_t>(s)];
    pupil->color = {0.05f, 0.05f, 0.08f, 1};
    // The pupil's centre lies 0.01 below the eye's, so the creature looks slightly down.
    span(pupil, {eyeX - 0.035f, eyeY - 0.045f}, {eyeX + 0.035f, eyeY + 0.025f});
  }
  self->tail->color = dark;
  if (t.tail)
    span(self->tail, {hi.x - 0.04f, lo.y + 0.1f}, {hi.x + 0.12f, lo.y + 0.2f});
  else
    hide(self->tail);
  return *self;
}
