/*
 * Maps a number u onto an egg's weighted rows to choose a pet id, and gives the text and colour
 * for a level.
 */
#include "game/economy/EggDraw.h"

#include "game/economy/PetData.h"

int EggDraw(const std::vector<float>& weights, const std::vector<int>& ids, double u) {
  if (ids.empty()) return -1;
  double sum = 0;
  for (float w : weights)
    if (w > 0) sum += w;
  double total = 0;
  for (std::size_t i = 0; i < weights.size() && i < ids.size(); ++i) {
    if (weights[i] <= 0) continue;
    total += weights[i];
    // Weights 50, 30, 20 with u = 0.5 give 50, which ties the first total and draws the first id.
    if (u * sum <= total) return ids[i];
  }
  return ids.back();
}

std::string RarityText(int level) {
  switch (level) {
    case 1:
      return "Common";
    case 2:
      return "Rare";
    case 3:
      return "Epic";
    case 4:
      return "Legend";
    default:
      return "Unknown";
  }
}

glm::vec4 RarityColor(int level) {
  return PetData::TierColor(level);
}
