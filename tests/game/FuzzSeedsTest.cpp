// A short, deterministic run of the fuzz targets' bodies: every seed, then a few thousand
// mutations of them (byte changes, cuts, splices of the dictionary's member names). The long
// runs use libFuzzer (fuzz/CMakeLists.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "fuzz/FuzzTargetsMore.h"

namespace {

// Returns the content of each entry in dir as one string. Binary mode keeps line ends and NUL
// bytes as stored, since a seed is raw input for a target.
std::vector<std::string> readAll(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out.push_back(ss.str());
  }
  return out;
}

// Reads one token per line, the text between the first and the last quote, so a name="token" line
// works as well as a bare "token". A backslash is dropped and the character after it kept: "a\"b"
// yields a"b.
std::vector<std::string> dictionary(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    auto a = line.find('"'), b = line.rfind('"');
    // Skips lines without a quote, and lines with a single one, where both searches find the same
    // position.
    if (a == std::string::npos || b <= a) continue;
    std::string token;
    for (std::size_t i = a + 1; i < b; ++i) {
      if (line[i] == '\\' && i + 1 < b) ++i;
      token += line[i];
    }
    out.push_back(token);
  }
  return out;
}

// What a target was run on, and the inputs that broke its invariants.
struct SmokeRun {
  // The seed and dictionary counts are kept so that holds() can tell a run that had nothing to
  // work on from one that passed.
  std::size_t seeds = 0, dictionary = 0, inputs = 0;
  std::vector<std::string> broken;
};

// Runs target on each seed of the named folder, then on 3000 mutated copies, and collects the
// inputs for which it answers false. The name selects both seeds/<name> and dict/<name>.dict, so
// the two must be spelled alike.
SmokeRun smoke(const char* name,
               const std::function<bool(const std::uint8_t*, std::size_t)>& target) {
  const std::filesystem::path root = TIDE_SOURCE_DIR "/fuzz";
  auto seeds = readAll(root / "seeds" / name);
  auto dict = dictionary(root / "dict" / (std::string(name) + ".dict"));
  SmokeRun result;
  result.seeds = seeds.size();
  result.dictionary = dict.size();
  // The mutations take a random index modulo both sizes, which would divide by zero on an empty
  // list. The zero count in the result tells the caller why nothing ran.
  if (seeds.empty() || dict.empty()) return result;
  auto run = [&](const std::string& input) {
    ++result.inputs;
    if (!target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()))
      result.broken.push_back(input);
  };
  for (const auto& s : seeds) run(s);
  // A fixed seed makes the generator repeat the same number sequence on each run.
  std::mt19937 rng(12345);
  for (int i = 0; i < 3000; ++i) {
    std::string s = seeds[rng() % seeds.size()];
    // Applies one to four mutations on top of each other, so an input cut down to nothing can
    // still grow again through a later insertion.
    for (int m = 0, n = 1 + static_cast<int>(rng() % 4); m < n; ++m) {
      // The position may equal the size, which lets a token be added at the very end. Erasing,
      // inserting and cutting accept that position; the byte change has to exclude it.
      std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
      switch (rng() % 4) {
        case 0:
          if (!s.empty() && at < s.size()) s[at] = static_cast<char>(rng() % 256);
          break;
        case 1:
          // Removes up to seven bytes; erase stops at the end of the string by itself.
          s.erase(at, rng() % 8);
          break;
        case 2:
          s.insert(at, dict[rng() % dict.size()]);
          break;
        case 3:
          s = s.substr(0, at);
          break;
      }
    }
    run(s);
  }
  return result;
}

// Every seed and every mutation ran, and none broke the target's invariants.
testing::AssertionResult holds(const char* name, const SmokeRun& r) {
  // The missing-material checks come first, because smoke() returns early in those cases and the
  // input count would then only report a consequence. With 10 seeds, a full run is 3010 inputs.
  if (r.seeds == 0) return testing::AssertionFailure() << name << ": no seed files";
  if (r.dictionary == 0) return testing::AssertionFailure() << name << ": empty dictionary";
  if (r.inputs != r.seeds + 3000)
    return testing::AssertionFailure()
           << name << ": ran " << r.inputs << " inputs, not " << r.seeds + 3000;
  if (!r.broken.empty())
    return testing::AssertionFailure() << name << ": " << r.broken.size()
                                       << " inputs broke an invariant, first: " << r.broken.front();
  return testing::AssertionSuccess();
}

TEST(FuzzSeeds, MediationDocumentReaderHoldsItsInvariants) {
  SmokeRun r = smoke("mediation", tide_fuzz::mediation);
  // Stops here when no seeds were found, as an empty list of broken inputs would otherwise look
  // like a pass.
  ASSERT_GT(r.seeds, 0u);
  EXPECT_TRUE(r.broken.empty()) << r.broken.size() << " inputs broke the mediation reader";
  EXPECT_TRUE(holds("mediation", r));
}
TEST(FuzzSeeds, NativeDocumentReaderHoldsItsInvariants) {
  SmokeRun r = smoke("native", tide_fuzz::native);
  ASSERT_GT(r.seeds, 0u);
  EXPECT_TRUE(r.broken.empty()) << r.broken.size() << " inputs broke the native reader";
  EXPECT_TRUE(holds("native", r));
}
TEST(FuzzSeeds, RemoteDocumentAndValueConversionHoldTheirInvariants) {
  SmokeRun r = smoke("remote", tide_fuzz::remote);
  ASSERT_GT(r.seeds, 0u);
  EXPECT_TRUE(r.broken.empty()) << r.broken.size() << " inputs broke the remote reader";
  EXPECT_TRUE(holds("remote", r));
}

// The other readers of outside input (store files only by libFuzzer: each input is a file).
TEST(FuzzSeeds, EveryOtherReaderOfOutsideInputHoldsItsInvariants) {
  // Each name must match a seed folder and a dictionary file, because smoke() builds both paths
  // from it.
  const std::pair<const char*, bool (*)(const std::uint8_t*, std::size_t)> targets[] = {
      {"level", tide_fuzz::level},
      {"placement", tide_fuzz::placement},
      {"scene", tide_fuzz::scene},
      {"layout", tide_fuzz::layout},
      {"adprofile", tide_fuzz::adprofile},
      {"pets", tide_fuzz::pets},
      {"pet_records", tide_fuzz::petRecords},
      {"stored_value", tide_fuzz::storedValue},
      {"http", tide_fuzz::http},
  };
  for (const auto& [name, target] : targets) {
    // Names the target in any failure reported during its turn of the loop.
    SCOPED_TRACE(name);
    EXPECT_TRUE(holds(name, smoke(name, target)));
  }
}

}  // namespace
