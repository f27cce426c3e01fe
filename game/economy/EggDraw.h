#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

// The draw of an egg: weights are relative (they need not add up to 100) and a row of weight 0
// or less is never drawn. For u in [0, 1): walking the positive weights in row order with a
// running total, the first row where u × sum ≤ running total (in double precision) is drawn;
// when none is (no positive weight, or rounding at the top), the last id of the egg.
// `ids` has at least as many entries as `weights`; answers -1 for an egg without ids.
int EggDraw(const std::vector<float>& weights, const std::vector<int>& ids, double u);

// The rarity of a pet level as the shop shows it: "Common", "Rare", "Epic", "Legend", else
// "Unknown"; and its text colour.
std::string RarityText(int level);
glm::vec4 RarityColor(int level);
