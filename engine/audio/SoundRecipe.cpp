/*
 * Reads sound descriptions from JSON and renders them to samples. Loading a file parses its text
 * and hands the document to parseSoundRecipes(), which checks ranges entry by entry and stops at
 * the first fault. synthesize() then turns one recipe into a buffer, keeping no state between
 * calls.
 */
#include "engine/audio/SoundRecipe.h"

#include <cmath>
#include <random>

#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

namespace engine {

bool loadSoundRecipes(const std::string& path, std::vector<SoundRecipe>& out, std::string& error) {
  std::string text, why;
  if (!readTextFile(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  const std::optional<json::Json> doc = json::parse(text, &why);
  if (!doc || !parseSoundRecipes(*doc, out, &why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

bool parseSoundRecipes(const nlohmann::json& doc, std::vector<SoundRecipe>& out,
                       std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  if (!doc.is_array()) return fail("sounds: expected a list of sounds");
  // Happens only once the document is known to be a list; a fault further on leaves the entries
  // read before it in `out`.
  out.clear();
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    std::string where = "sounds[" + std::to_string(i) + "]";
    if (!e.is_object()) return fail(where + ": expected an object");
    SoundRecipe r;
    r.name = json::getString(e, "name");
    if (r.name.empty()) return fail(where + ": missing 'name'");
    where += " '" + r.name + "'";
    r.duration = json::getDouble(e, "duration", r.duration);
    // Negating the range test makes NaN fail too, as every comparison with it is false.
    if (!(r.duration > 0 && r.duration <= 10))
      return fail(where + ": 'duration' must be in (0, 10] seconds");
    std::string wave = json::getString(e, "wave", "sine");
    if (wave == "sine")
      r.wave = SoundRecipe::Wave::Sine;
    else if (wave == "square")
      r.wave = SoundRecipe::Wave::Square;
    else if (wave == "triangle")
      r.wave = SoundRecipe::Wave::Triangle;
    else if (wave == "noise")
      r.wave = SoundRecipe::Wave::Noise;
    else
      return fail(where + ": unknown wave '" + wave + "'");
    r.frequency = json::getDouble(e, "frequency", r.frequency);
    // Falls back to the start frequency just read, so an entry giving only 'frequency' 880 holds
    // 880 instead of gliding to 440.
    r.frequencyEnd = json::getDouble(e, "frequencyEnd", r.frequency);
    if (!(r.frequency > 0 && r.frequency < 20000 && r.frequencyEnd > 0 && r.frequencyEnd < 20000))
      return fail(where + ": frequencies must be in (0, 20000) Hz");
    r.noise = json::getDouble(e, "noise", r.noise);
    r.volume = json::getDouble(e, "volume", r.volume);
    r.attack = json::getDouble(e, "attack", r.attack);
    r.release = json::getDouble(e, "release", r.release);
    r.tremolo = json::getDouble(e, "tremolo", r.tremolo);
    if (!(r.noise >= 0 && r.noise <= 1 && r.volume >= 0 && r.volume <= 1))
      return fail(where + ": 'noise' and 'volume' must be in [0, 1]");
    if (!(r.attack >= 0 && r.release >= 0 && r.tremolo >= 0))
      return fail(where + ": 'attack', 'release' and 'tremolo' must not be negative");
    out.push_back(r);
  }
  return true;
}

std::vector<float> synthesize(const SoundRecipe& r, int sampleRate, unsigned seed) {
  // The count is truncated: 0.25 s at 22050 Hz is 5512.5, which gives 5512 samples.
  const std::size_t n = static_cast<std::size_t>(std::max(0.0, r.duration) * sampleRate);
  std::vector<float> s(n);
  std::minstd_rand rng(seed);
  // minstd's output is fixed by the standard, its distributions are not: noise is our own
  // arithmetic on it, so a sound is the same in every build.
  auto uni = [](std::minstd_rand& g) {
    // Maps the generator's range to [-1, 1); the 1 added to the divisor keeps the top value below
    // 1.
    return -1.0 + 2.0 * static_cast<double>(g() - std::minstd_rand::min()) /
                      static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min() + 1);
  };
  const double pi2 = 6.283185307179586;
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / sampleRate;
    double k = r.duration > 0 ? t / r.duration : 0;
    double f = r.frequency + (r.frequencyEnd - r.frequency) * k;
    // Phase is summed in cycles, so a gliding pitch continues the wave without jumps; 441 Hz at
    // 44100 samples per second adds 0.01 each time.
    phase += f / sampleRate;
    phase -= std::floor(phase);
    double tone = 0;
    switch (r.wave) {
      case SoundRecipe::Wave::Sine:
        tone = std::sin(pi2 * phase);
        break;
      case SoundRecipe::Wave::Square:
        tone = phase < 0.5 ? 1.0 : -1.0;
        break;
      case SoundRecipe::Wave::Triangle:
        // Falls from 1 at phase 0 to -1 at 0.5 and climbs back; phase 0.25 gives 0.
        tone = 4.0 * std::abs(phase - 0.5) - 1.0;
        break;
      case SoundRecipe::Wave::Noise:
        tone = uni(rng);
        break;
    }
    // This draw happens even at noise share 0, so a Noise wave uses two numbers per sample;
    // skipping one would change its output for a given seed.
    double v = tone * (1.0 - r.noise) + uni(rng) * r.noise;
    double env = 1.0;
    if (r.attack > 0 && t < r.attack) env = t / r.attack;
    double left = r.duration - t;
    // The lower ramp wins where attack and release overlap: with duration 0.1 and both at 0.08,
    // the gain peaks at 0.625 halfway.
    if (r.release > 0 && left < r.release) env = std::min(env, left / r.release);
    // The gain swings between 0.5 and 1, so tremolo never raises the level.
    if (r.tremolo > 0) env *= 0.75 + 0.25 * std::sin(pi2 * r.tremolo * t);
    s[i] = static_cast<float>(std::clamp(v * env * r.volume, -1.0, 1.0));
  }
  return s;
}

}  // namespace engine
