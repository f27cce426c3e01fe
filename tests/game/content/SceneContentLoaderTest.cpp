/*
 * Runs the shipped scene content through the loader and checks that damaged content is refused
 * with a precise message. Broken inputs come from tables: a row starts from the parsed default
 * document, changes one thing, dumps it to text, and hands it to parseScene or parseDefaultLevels.
 * A refusal must return false, explain itself in the error string and leave the caller's output as
 * it was, so the outputs are marked beforehand. Two tests call load on the real content directory,
 * and the last one calls it on a directory it writes itself, to cover reading files and matching
 * the two documents against each other.
 */
#include "game/content/SceneContentLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include "engine/util/Json.h"

using content::SceneContent;
using content::SceneContentLoader;
using Json = nlohmann::json;

namespace {

// TIDE_SOURCE_DIR is a macro the build has to define as a string; it makes the tests independent
// of the working directory.
const std::filesystem::path kContent = std::filesystem::path(TIDE_SOURCE_DIR) / "content";
// These names are labels for messages, not paths that are opened. The parse functions get them as
// an argument, and load is expected to report the same ones even for a root elsewhere on disk.
const std::string kMapsName = "content/scene/maps.json";
const std::string kLevelsName = "content/levels/default_levels.json";

// A file that cannot be opened gives an empty string here, without an error. The JSON parse that
// follows in the callers then throws, so a missing default file still fails the test.
std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parsed once, on first use, then shared by the tests of this process. The reference is const so
// that a test has to copy the document before changing it.
const Json& defaultMaps() {
  static const Json j = Json::parse(readText(kContent / "scene" / "maps.json"));
  return j;
}

const Json& defaultLevels() {
  static const Json j = Json::parse(readText(kContent / "levels" / "default_levels.json"));
  return j;
}

// One row of a refusal table, used for both documents. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores and must be unique within its suite. The
// text is a function so that the default files are read when the test runs, not while the table is
// being built.
struct BrokenCase {
  const char* name;
  std::function<std::string()> text;  // the broken document
  std::string message;                // the whole message, or a part of it
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

// The default document with one change.
std::function<std::string()> edit(std::function<void(Json&)> change) {
  // The change is captured by value because the lambda outlives the call to edit. It works on a
  // fresh copy each time, so no row sees the change of another.
  return [change] {
    Json j = defaultMaps();
    change(j);
    return j.dump();
  };
}

// Same as edit, but the tuning document is an array at its root, so its changes index it directly,
// as in j[2].
std::function<std::string()> editLevels(std::function<void(Json&)> change) {
  return [change] {
    Json j = defaultLevels();
    change(j);
    return j.dump();
  };
}

}  // namespace

TEST(SceneContent, DefaultContentLoads) {
  SceneContent scene;
  std::string error;
  // An ASSERT, since the checks below index into the result and would mean nothing after a failed
  // load.
  ASSERT_TRUE(SceneContentLoader::load(kContent, scene, error)) << error;
  ASSERT_GE(scene.maps.size(), 8u);
  // Tuning entries belong to maps by index, so the two lists must be equally long.
  EXPECT_EQ(scene.defaulData.size(), scene.maps.size());
  for (std::size_t i = 0; i < scene.maps.size(); ++i) {
    const auto& m = scene.maps[i];
    SCOPED_TRACE(m.name);
    // The maps form a chain: index 0 has nothing before it, and later ones must lead back.
    EXPECT_EQ(m.hasPreviousPortal, i > 0);
    EXPECT_GE(m.climbers.size(), 3u);
    EXPECT_LE(m.climbers.size(), 5u);
    EXPECT_FALSE(m.climbPoints.empty());
    // The run goes towards negative x, so "beyond -300" means a smaller number.
    EXPECT_LT(m.end.position.x, -300);
    // The chain's portals stand behind the spawn, labelled; the end portal lies ahead.
    EXPECT_GT(m.nextPortal.center.x, m.spawn.position.x);
    if (m.hasPreviousPortal) {
      EXPECT_GT(m.previousPortal.center.x, m.spawn.position.x);
    }
    EXPECT_LT(m.endPortal.center.x, m.spawn.position.x);
    // Stops the test here if the sign is absent, because the next line dereferences the optional.
    ASSERT_TRUE(m.nextPortalSign.has_value());
    EXPECT_FALSE(m.nextPortalSign->text.empty());
    EXPECT_EQ(m.previousPortalSign.has_value(), m.hasPreviousPortal);
    EXPECT_EQ(m.waves.clipName, "waves");
  }
  // Counted over the whole chain, since a single map may have no eggs or no pads.
  int eggs = 0, pads = 0;
  for (const auto& m : scene.maps) {
    eggs += static_cast<int>(m.eggs.size());
    pads += static_cast<int>(m.speedPads.size());
  }
  EXPECT_GT(eggs, 0);
  EXPECT_GT(pads, 0);
}

TEST(SceneContent, DefaultTuningRisesAlongTheChain) {
  SceneContent scene;
  std::string error;
  ASSERT_TRUE(SceneContentLoader::load(kContent, scene, error)) << error;
  const auto& d = scene.defaulData;
  EXPECT_EQ(d[0].unlockCup, 0);
  // Starts at 1 because each entry is compared with the one before. The reward addCup may stay
  // level between neighbours, while unlockCup and maxPoint must strictly rise.
  for (std::size_t i = 1; i < d.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(d[i].unlockCup, d[i - 1].unlockCup);
    EXPECT_GE(d[i].addCup, d[i - 1].addCup);
    EXPECT_GT(d[i].maxPoint, d[i - 1].maxPoint);
    // Reaching a map takes finishing the one before it more than once.
    EXPECT_GT(d[i].unlockCup - d[i - 1].unlockCup, d[i - 1].addCup);
  }
}

class SceneContentBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(SceneContentBroken, IsRefusedWithAMessageNamingTheFault) {
  SceneContent scene;
  // The marked map stands in for content loaded earlier. If parsing wrote into the output before
  // it had finished checking, the size or the name below would differ.
  scene.maps.resize(1);
  scene.maps[0].name = "untouched";
  std::string error;
  EXPECT_FALSE(SceneContentLoader::parseScene(GetParam().text(), kMapsName, scene, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  // Searching backwards from position 0 can only match at the very start, so this is a "begins
  // with" test. It covers the file name for rows that list just a part of the message.
  EXPECT_EQ(error.rfind(kMapsName + ": ", 0), 0u) << error;
  ASSERT_EQ(scene.maps.size(), 1u);
  EXPECT_EQ(scene.maps[0].name, "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneContentBroken,
    ::testing::Values(
        BrokenCase{"MalformedJson", [] { return std::string("{\"maps\": [ {\"name\": "); },
                   kMapsName + ": not valid JSON"},
        BrokenCase{"NotAnObject", [] { return std::string("[1, 2]"); },
                   kMapsName + ": an object is needed, found an array"},
        BrokenCase{"MissingMember",
                   edit([](Json& j) { j["maps"][3]["climbers"][1].erase("spawn"); }),
                   kMapsName + ": maps[3].climbers[1]: missing 'spawn'"},
        BrokenCase{"WrongType", edit([](Json& j) { j["maps"][2]["z"] = "far"; }),
                   "maps[2].z: a number is needed, found a text"},
        BrokenCase{"WrongShape", edit([](Json& j) {
                     // The braces build the JSON array [1, 2], one coordinate short. It is still
                     // an array, which is why the message asks for a shape and not for another
                     // type.
                     j["maps"][1]["spawn"]["position"] = {1, 2};
                   }),
                   "maps[1].spawn.position: [x, y, z] is needed, found an array"},
        BrokenCase{"UnknownMember",
                   edit([](Json& j) { j["maps"][1]["climbPoints"][0]["heigthTarget"] = 3; }),
                   "maps[1].climbPoints[0]: unknown member 'heigthTarget'"},
        BrokenCase{"TooFewMaps", edit([](Json& j) {
                     while (j["maps"].size() > 7) j["maps"].erase(j["maps"].size() - 1);
                   }),
                   "maps: needs at least 8 maps, has 7"},
        BrokenCase{"TooFewClimbers", edit([](Json& j) {
                     // A reference, so that erasing shrinks the document itself. Two is the first
                     // count below the allowed 3 to 5, as six in the next case is the first above
                     // it.
                     auto& c = j["maps"][0]["climbers"];
                     while (c.size() > 2) c.erase(c.size() - 1);
                   }),
                   "maps[0].climbers: needs 3 to 5 climbers, has 2"},
        BrokenCase{"TooManyClimbers", edit([](Json& j) {
                     auto& c = j["maps"][0]["climbers"];
                     while (c.size() < 6) c.push_back(c[0]);
                   }),
                   "maps[0].climbers: needs 3 to 5 climbers, has 6"},
        BrokenCase{"OverlappingNeighbours",
                   edit([](Json& j) { j["maps"][4]["z"] = j["maps"][3]["z"].get<float>() + 20; }),
                   "maps[4]: comes within 10 units of maps[3] along z"},
        BrokenCase{"PreviousPortalOnFirstMap", edit([](Json& j) {
                     // Copied from map 1 so that the portal is well formed and only its presence
                     // on the first map is at fault.
                     j["maps"][0]["previousPortal"] = j["maps"][1]["previousPortal"];
                   }),
                   "maps[0].previousPortal: the first map must not have one"},
        BrokenCase{"NoPreviousPortalLater",
                   edit([](Json& j) { j["maps"][2].erase("previousPortal"); }),
                   "maps[2]: missing 'previousPortal'"},
        BrokenCase{"EndBeforeLastCheckpoint", edit([](Json& j) {
                     // -250 is greater than -300, so on a run towards negative x this end comes
                     // too early.
                     j["maps"][5]["end"]["position"] = {-250, 0, 0};
                   }),
                   "maps[5].end: must lie beyond x = -300"},
        BrokenCase{"WaveNeverEnds", edit([](Json& j) {
                     // Renaming the events keeps the list filled and its entries complete, so the
                     // missing 'OnEndWave' is the fault that gets reported.
                     auto& ev = j["maps"][0]["waves"]["clip"]["events"];
                     for (auto& e : ev) e["function"] = "ShakeCam";
                   }),
                   "maps[0].waves.clip.events: no 'OnEndWave' event"},
        BrokenCase{"ClipMovesUnknownObject", edit([](Json& j) {
                     j["maps"][6]["waves"]["clip"]["tracks"][0]["target"] = "Sea";
                   }),
                   "maps[6].waves.clip.tracks[0].target: 'Sea' is neither the waves root"},
        BrokenCase{"ClimbAboveItsWall",
                   edit([](Json& j) { j["maps"][1]["climbPoints"][0]["heightTarget"] = 40; }),
                   "maps[1].climbPoints[0].heightTarget: 40 is not below the top of"},
        BrokenCase{"PreviousPortalLabelOnFirstMap", edit([](Json& j) {
                     // The label is a valid one from map 1; it is refused because map 0 has no
                     // previous portal to carry it.
                     j["maps"][0]["signs"]["previousPortal"] =
                         j["maps"][1]["signs"]["previousPortal"];
                   }),
                   "maps[0].signs.previousPortal: labels a portal this map does not have"},
        BrokenCase{"UnknownPartition",
                   edit([](Json& j) { j["navigation"]["partition"] = "voronoi"; }),
                   "navigation.partition: expected \"watershed\" or \"monotone\""},
        BrokenCase{"NegativeRegionTiles",
                   edit([](Json& j) { j["navigation"]["regionTileSize"] = -4; }),
                   "navigation.regionTileSize: must be 0 (no tiles) or more"},
        BrokenCase{"PadThatNeverGrants",
                   edit([](Json& j) { j["maps"][1]["speedPads"][0]["adsCount"] = 0; }),
                   "maps[1].speedPads[0].adsCount: must be 1 or more"}),
    [](const auto& info) { return std::string(info.param.name); });

class DefaultLevelsBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(DefaultLevelsBroken, IsRefusedWithAMessageNamingTheFault) {
  // One marked entry, for the same reason as the marked map above: a refused list must neither
  // resize nor overwrite what the caller holds.
  std::vector<LevelData> out(1);
  out[0].addCup = 77;
  std::string error;
  EXPECT_FALSE(SceneContentLoader::parseDefaultLevels(GetParam().text(), kLevelsName, out, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].addCup, 77);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLevelsBroken,
    ::testing::Values(
        BrokenCase{"MalformedJson", [] { return std::string("[{\"maxPoint\": 1,"); },
                   kLevelsName + ": not valid JSON"},
        BrokenCase{"NotAnArray", [] { return std::string("{}"); },
                   kLevelsName + ": an array is needed, found an object"},
        BrokenCase{"MissingMember", editLevels([](Json& j) { j[2].erase("addCup"); }),
                   kLevelsName + ": [2]: missing 'addCup'"},
        BrokenCase{"FractionalCups", editLevels([](Json& j) { j[1]["unlockCup"] = 1.5; }),
                   "[1].unlockCup: a whole number is needed, found 1.5"},
        BrokenCase{"NoReachPoint", editLevels([](Json& j) { j[0]["reachPoint"] = 0; }),
                   "[0].reachPoint: must be above 0"},
        BrokenCase{"NoticeNeverLandsOnACount", editLevels([](Json& j) {
                     // 12.5 - 2 x 3 = 6.5, which is not a whole number, so a count that goes up in
                     // whole steps would never equal it.
                     j[3]["waveSequence"] = 12.5;
                     j[3]["waveNotice"] = 3;
                   }),
                   "[3].waveSequence: waveSequence - 2 x waveNotice must be a whole number"},
        BrokenCase{"Empty", [] { return std::string("[]"); }, kLevelsName + ": holds no entry"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneContent, LoadNamesTheFileAndRefusesATuningListOfTheWrongLength) {
  // Written under the build directory, so the source content stays untouched. Directories left by
  // an earlier run do no harm, as create_directories accepts existing ones.
  const auto root = std::filesystem::path(TIDE_BINARY_DIR) / "content-test" / "content";
  std::filesystem::create_directories(root / "scene");
  std::filesystem::create_directories(root / "levels");
  // The temporary stream is flushed and closed at the end of the statement, so load sees the
  // complete file.
  std::ofstream(root / "scene" / "maps.json") << defaultMaps().dump();
  Json levels = defaultLevels();
  // Both documents stay valid on their own; only the comparison of their lengths, which load
  // makes, can refuse them.
  levels.erase(levels.size() - 1);
  std::ofstream(root / "levels" / "default_levels.json") << levels.dump();

  SceneContent scene;
  std::string error;
  EXPECT_FALSE(SceneContentLoader::load(root, scene, error));
  // levels has already lost its last entry, so size() + 1 is the number of maps. With 8 maps the
  // text would read "holds 7 entries for 8 maps".
  EXPECT_EQ(error, kLevelsName + ": holds " + std::to_string(levels.size()) + " entries for " +
                       std::to_string(levels.size() + 1) + " maps (one per map)");
  EXPECT_TRUE(scene.maps.empty());

  // The same error string is reused on purpose: the exact comparison shows that load replaces the
  // old message and does not append to it.
  std::filesystem::remove(root / "scene" / "maps.json");
  EXPECT_FALSE(SceneContentLoader::load(root, scene, error));
  EXPECT_EQ(error, kMapsName + ": cannot be read");
}
