#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A sound made from a short description instead of a sample file, so every clip exists on every
// machine: a tone (sine, square, triangle) gliding from `frequency` to `frequencyEnd`, mixed with
// noise, shaped by an attack/release envelope and an optional tremolo.
struct SoundRecipe {
  enum class Wave { Sine, Square, Triangle, Noise };
  std::string name;
  double duration = 0.2;  // seconds. [Limit: 0 < duration <= 10]
  Wave wave = Wave::Sine;
  double frequency = 440, frequencyEnd = 440;  // Hz
  double noise = 0;                            // share of noise mixed in, [0, 1]
  double volume = 0.5;                         // peak amplitude, [0, 1]
  double attack = 0.005, release = 0.05;       // seconds
  double tremolo = 0;                          // Hz of amplitude wobble, 0 = none
};

// Reads a list of recipes: [{"name": "...", "duration": s, "wave": "sine|square|triangle|noise",
// "frequency": hz, "frequencyEnd": hz, "noise": x, "volume": x, "attack": s, "release": s,
// "tremolo": hz}, ...]. Answers false and names the entry and fault in `error` on bad input.
bool parseSoundRecipes(const nlohmann::json& doc, std::vector<SoundRecipe>& out,
                       std::string* error);
// The recipes of the file at `path`; false with "<path>: <fault>" in `error`.
bool loadSoundRecipes(const std::string& path, std::vector<SoundRecipe>& out, std::string& error);

// Mono samples in [-1, 1] at `sampleRate`; `seed` makes the noise repeatable.
std::vector<float> synthesize(const SoundRecipe& recipe, int sampleRate, unsigned seed = 1);

}  // namespace engine
