#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PetShopItem;
class PopupClaim;

// The egg shop panel, opened by an egg spot: the egg's pets with their odds and rarity, its
// price, and two ways to open it (cups, or a rewarded ad). Opening draws one pet by weight,
// adds a copy to the collection and hands over to the claim popup. Reached through
// PetsControl::instance->petShop.
class PetShop : public engine::Component {
 public:
  std::vector<int> id;               // pet ids of the open egg, in row order
  int value = 0;                     // price of the open egg, cups
  PopupClaim* popupClaim = nullptr;  // the reveal popup
  engine::Image* egg = nullptr;      // the egg's picture, tinted with its colour
  engine::Text* price = nullptr;     // the price in decimal
  std::vector<PetShopItem*> items;   // the odds rows; their number is how many pets are listed
  int idShop = 0;                    // number of the open egg, for analytics
  std::vector<float> ratios;         // draw weights of the listed rows
  // Uniform doubles in [0, 1) for the draw; unset: the world's random source.
  std::function<double()> uniform;

  // Fills the panel for an egg and shows it. `ids` needs at least as many entries as there are
  // rows; ids beyond the rows are not listed and get no weight.
  void InitShop(const std::vector<int>& ids, int price, glm::vec4 color, int shop);
  // Draws a pet id by the weights of the listed rows (the last id when none can be drawn).
  int Roll();
  // Buy with cups: the event (on every press, before payment), the button sound, then the
  // payment; with enough cups a pet is drawn, added and revealed.
  void ButtonRoll();
  // Free with a rewarded ad: drawn, added and revealed only when the reward is earned.
  void ButtonRewardRoll();
  // Closes the panel after an interstitial break.
  void ButtonClose();
  void Hide();

 private:
  // Draws, adds the copy, hides the shop and shows the claim popup.
  void Hatch();
};
