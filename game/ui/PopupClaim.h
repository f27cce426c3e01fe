#pragma once

#include <string>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class PetShop;

// The reveal of a hatched pet: the unopened egg first, then the pet's icon and name. The
// popup's reveal animation (content) calls PlayCrack, then Change, through its timed events.
// The claim button closes it after an interstitial break and opens the shop panel again.
class PopupClaim : public engine::Component, public engine::AnimationEventReceiver {
 public:
  engine::Image* icon = nullptr;         // the hatched pet's thumbnail
  engine::Text* nameText = nullptr;      // the hatched pet's name
  PetShop* shop = nullptr;               // reopened when the popup is closed
  engine::GameObject* before = nullptr;  // the unopened-egg view
  engine::GameObject* after = nullptr;   // the revealed-pet view
  float delayShow = 0.1f;                // seconds between the first and the second crack
  bool isDouble = false;                 // the crack sounds twice

  // Shows the popup in its egg view with the pet's icon (growing in) and name set.
  void Show(const std::string& spr, const std::string& name);
  // The crack sound, and after delayShow a second one when isDouble.
  void PlayCrack();
  // The open sound; the egg view gives way to the pet.
  void Change();
  // The claim button: button sound, the interstitial break, then the shop again.
  void Hide();

  bool onAnimationEvent(const std::string& function) override;

 private:
  engine::Routine CrackCor();
};
