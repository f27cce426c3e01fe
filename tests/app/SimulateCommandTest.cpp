#include "app/SimulateCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/SimulatedSession.h"
#include "engine/util/Json.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kContent = std::string(TIDE_SOURCE_DIR) + "/content";

// The parser takes a plain function pointer, so the fake environment has to live outside the test.
// Returned pointers are valid only until the map changes.
std::map<std::string, std::string> environment;
const char* fakeEnv(const char* name) {
  auto it = environment.find(name);
  return it == environment.end() ? nullptr : it->second.c_str();
}

}  // namespace

TEST(SimulateShard, IndexComesFromTheTextOrTheBatchEnginesEnvironment) {
  struct Case {
    std::string text;
    std::map<std::string, std::string> env;
    int index, count;  // count 0: refused
  } cases[] = {
      {"3/10", {}, 3, 10},
      {"0/1", {}, 0, 1},
      {"10", {{"SLURM_ARRAY_TASK_ID", "7"}}, 7, 10},
      {"10", {{"SLURM_ARRAY_TASK_ID", "8"}, {"SLURM_ARRAY_TASK_MIN", "1"}}, 7, 10},
      {"4", {{"JOB_COMPLETION_INDEX", "2"}}, 2, 4},
      {"4", {}, 0, 0},
      {"4", {{"JOB_COMPLETION_INDEX", "4"}}, 0, 0},
      {"10/10", {}, 0, 0},
      {"a/3", {}, 0, 0},
      {"-1/3", {}, 0, 0},
  };
  // Indices count from 0 up to count - 1. Task 8 of an array that starts at 1 is index 8 - 1 = 7,
  // while index 4 of 4 is refused.
  for (const Case& c : cases) {
    environment = c.env;
    std::string error;
    auto shard = ParseShard(c.text, fakeEnv, &error);
    SCOPED_TRACE(c.text);
    if (c.count == 0) {
      EXPECT_FALSE(shard);
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_TRUE(shard) << error;
    EXPECT_EQ(shard->index, c.index);
    EXPECT_EQ(shard->count, c.count);
  }
  environment.clear();
}

TEST(SimulatedSession, TheSameSeedGivesTheSameSession) {
  tide_test::TempFolder work("tide-sim");
  SimulationSettings settings;
  settings.contentDir = kContent;
  settings.seconds = 120;
  settings.seed = 4;
  settings.workDir = work.path().string();
  auto a = RunSimulatedSession(settings, 2);
  auto b = RunSimulatedSession(settings, 2);
  ASSERT_FALSE(a.contains("error")) << a["error"];
  // Real running time differs between two equal runs, so it is removed before comparing.
  for (auto* r : {&a, &b}) (*r)["summary"].erase("wall_seconds");
  EXPECT_FALSE(a["shows"].empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a["seed"], RunSimulatedSession(settings, 3)["seed"]);
}

TEST(SimulateCommand, AnIncompleteOrOutOfRangeOptionIsRefusedBeforeAnySessionPlays) {
  tide_test::TempFolder work("tide-sim-bad");
  const std::string out = (work / "never.json").string();
  const std::vector<std::vector<std::string>> cases = {
      {"--out", out, "--content"},
      {"--out", out, "--remote-config"},
      {"--out", out, "--ads-profile"},
      {"--out", out, "--shard"},
      {"--out"},
      {"--out", out, "--seed", "99999999999999999999999"},
      {"--out", out, "--seed", "-1"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> all = {"--quiet", "--sessions", "1", "--seconds", "1"};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_EQ(RunSimulateCommand(all), 2) << args.back();
    EXPECT_FALSE(std::filesystem::exists(out)) << args.back();
  }
}

TEST(SimulateCommand, ShardsSplitTheSessionsOverWorkersAndWriteEveryResult) {
  tide_test::TempFolder work("tide-sim");
  auto run = [&](const std::string& shard, const std::string& out) {
    return RunSimulateCommand({"--content", kContent, "--sessions", "5", "--seconds", "60",
                               "--jobs", "2", "--seed", "9", "--shard", shard, "--quiet", "--out",
                               (work / out).string()});
  };
  ASSERT_EQ(run("0/2", "a.json"), 0);
  ASSERT_EQ(run("1/2", "b.json"), 0);
  std::vector<int> indices;
  for (const char* name : {"a.json", "b.json"}) {
    std::ifstream in(work / name);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto doc = engine::json::parse(text);
    ASSERT_TRUE(doc) << name;
    EXPECT_EQ((*doc)["sessions"], 5);
    // The workers' own time, on a CPU and waiting for one, fits in their wall time (where the
    // system keeps scheduler statistics).
    const double cpu = (*doc)["worker_cpu_seconds"], wait = (*doc)["worker_cpu_wait_seconds"];
    if (std::ifstream("/proc/self/schedstat")) {
      EXPECT_GT(cpu, 0);
    } else {
      EXPECT_EQ(cpu, 0);
    }
    EXPECT_GE(wait, 0);
    EXPECT_LE(cpu + wait,
              1.01 * (*doc)["jobs"].get<double>() * (*doc)["wall_seconds"].get<double>());
    for (const auto& r : (*doc)["results"]) {
      EXPECT_FALSE(r.contains("error")) << r.dump();
      EXPECT_EQ(r["seed"], SessionSeed(9, r["index"].get<int>()));
      EXPECT_NEAR(r["summary"]["game_seconds"].get<double>(), 60, 0.02);
      indices.push_back(r["index"]);
    }
  }
  EXPECT_EQ(indices, (std::vector<int>{0, 2, 4, 1, 3}));
  EXPECT_EQ(RunSimulateCommand({"--sessions", "0"}), 2);
}
