#include "app/SimulateCommand.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/SimulatedSession.h"
#include "engine/util/Json.h"

namespace json = engine::json;

namespace {

const char* kUsage =
    "usage: tiderun simulate [options]\n"
    "Plays headless sessions under one remote document and one set of market profiles and\n"
    "writes their results (one JSON document) for `tiderun report`.\n"
    "  --sessions N          sessions to play (default 100)\n"
    "  --seconds S           game seconds per session (default 1800)\n"
    "  --seed N              base seed; session i plays on a seed derived from it and i\n"
    "  --jobs J              worker processes (default: every core)\n"
    "  --remote-config SRC   the remote document (a JSON file or an http:// URL)\n"
    "  --ads-profile FILE    market profiles ({\"max\": ..., \"admob\": ...})\n"
    "  --content DIR         content folder (default content)\n"
    "  --shard K/N | N       play only sessions i with i % N == K; with N alone K comes from\n"
    "                        SLURM_ARRAY_TASK_ID or JOB_COMPLETION_INDEX\n"
    "  --out FILE            results (default simulation.json, or simulation-K-of-N.json)\n"
    "  --quiet               no progress bar\n";

int cores() {
#ifndef __EMSCRIPTEN__  // no affinity under Node (nor workers: the simulation forks)
  // The affinity mask counts the CPUs this process may run on, which can be fewer than the machine
  // has when a batch engine pins its tasks.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  // hardware_concurrency may answer 0 when the number is unknown, hence the floor of one.
  return std::max(1u, std::thread::hardware_concurrency());
}

// Counters the workers share with the parent (an anonymous shared mapping survives fork).
struct SharedCounters {
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  // The workers' time on a CPU and waiting for one, in nanoseconds, where the system says.
  std::atomic<long long> cpuNs{0};
  std::atomic<long long> waitNs{0};
};

// This process's time on a CPU and its time runnable but waiting for one (Linux's schedstat).
bool schedulerTimes(long long& cpu, long long& wait) {
  std::ifstream in("/proc/self/schedstat");
  return static_cast<bool>(in >> cpu >> wait);
}

// Redraws one line in place: the carriage return goes back to its start, and the newline comes
// with the final call. 25 of 100 sessions fill 25 * 30 / 100 = 7 of the 30 cells; a total of 0
// draws a full bar instead of dividing by zero.
void drawProgress(int done, int total, double seconds, bool final) {
  const int width = 30;
  const int filled = total ? done * width / total : width;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(width, '.');
  std::fprintf(stderr, "\r[%s] %d/%d sessions  %.1f s", bar.c_str(), done, total, seconds);
  if (final) std::fprintf(stderr, "\n");
  std::fflush(stderr);
}

}  // namespace

std::optional<Shard> ParseShard(const std::string& text, const char* (*env)(const char*),
                                std::string* error) {
  auto number = [](const std::string& s, int& out) {
    // Digits only, and at most nine of them, so the value fits an int and stoi cannot throw.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9)
      return false;
    out = std::stoi(s);
    return true;
  };
  Shard shard;
  const auto slash = text.find('/');
  if (slash != std::string::npos) {
    if (!number(text.substr(0, slash), shard.index) ||
        !number(text.substr(slash + 1), shard.count)) {
      if (error) *error = "--shard wants K/N or N, not '" + text + "'";
      return std::nullopt;
    }
  } else {
    if (!number(text, shard.count)) {
      if (error) *error = "--shard wants K/N or N, not '" + text + "'";
      return std::nullopt;
    }
    const char* slurm = env ? env("SLURM_ARRAY_TASK_ID") : nullptr;
    const char* k8s = env ? env("JOB_COMPLETION_INDEX") : nullptr;
    int index = 0;
    // SLURM wins when both variables hold a number. Array ids may start above 0, so the lowest id
    // is taken off: with ids 1 to 8, task 5 becomes index 4.
    if (slurm && number(slurm, index)) {
      int min = 0;
      if (const char* m = env("SLURM_ARRAY_TASK_MIN"); m && number(m, min)) index -= min;
    } else if (k8s && number(k8s, index)) {
    } else {
      if (error)
        *error = "--shard " + text +
                 ": no shard index in SLURM_ARRAY_TASK_ID or JOB_COMPLETION_INDEX; give K/N";
      return std::nullopt;
    }
    shard.index = index;
  }
  // Checks both forms of the option: "3/4" passes, while "4/4" and a count of 0 are refused.
  if (shard.count < 1 || shard.index < 0 || shard.index >= shard.count) {
    if (error)
      *error = "--shard: index " + std::to_string(shard.index) + " is outside 0.." +
               std::to_string(shard.count - 1);
    return std::nullopt;
  }
  return shard;
}

namespace {

// What the command line asked for.
struct SimulateOptions {
  SimulationSettings settings;
  int sessions = 100;
  int jobs = cores();
  std::optional<Shard> shard;
  std::string out;
  bool quiet = false;
};

// Reads the options into `o`; answers the exit code when the command ends here (help shown or
// a bad option), nullopt to go on.
std::optional<int> parseOptions(const std::vector<std::string>& args, SimulateOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto positive = [&](auto& to, bool integer) {
      auto v = value();
      char* end = nullptr;
      const double d = v ? std::strtod(v->c_str(), &end) : 0;
      if (!v || end == v->c_str() || *end || !(d > 0) ||
          (integer && d != static_cast<long long>(d)))
        return false;
      to = static_cast<std::remove_reference_t<decltype(to)>>(d);
      return true;
    };
    std::string error;
    bool ok = true;
    if (a == "--help" || a == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else if (a == "--sessions") {
      ok = positive(o.sessions, true);
    } else if (a == "--seconds") {
      ok = positive(o.settings.seconds, false);
    } else if (a == "--jobs") {
      ok = positive(o.jobs, true);
    } else if (a == "--seed") {
      auto v = value();
      // Digits only, and within 64 bits (stoull would throw on a longer number).
      ok = v && !v->empty() && v->find_first_not_of("0123456789") == std::string::npos;
      if (ok) {
        errno = 0;
        const unsigned long long seed = std::strtoull(v->c_str(), nullptr, 10);
        ok = errno != ERANGE;
        if (ok) o.settings.seed = seed;
      }
    } else if (a == "--remote-config" || a == "--ads-profile" || a == "--content" || a == "--out" ||
               a == "--shard") {
      auto v = value();
      ok = v.has_value();  // a value-less last option is an incomplete option, said below
      if (!ok) {
      } else if (a == "--remote-config") {
        o.settings.remoteConfig = *v;
      } else if (a == "--ads-profile") {
        o.settings.adsProfile = *v;
      } else if (a == "--content") {
        o.settings.contentDir = *v;
      } else if (a == "--out") {
        o.out = *v;
      } else {
        o.shard = ParseShard(
            *v, [](const char* n) -> const char* { return std::getenv(n); }, &error);
        if (!o.shard) {
          std::fprintf(stderr, "tiderun simulate: %s\n", error.c_str());
          return 2;
        }
      }
    } else if (a == "--quiet") {
      o.quiet = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "tiderun simulate: bad or incomplete option '%s' (--help lists them)\n",
                   a.c_str());
      return 2;
    }
  }
  return std::nullopt;
}

// The sessions this shard plays; fills in the default output name and caps the workers at
// one per session.
std::vector<int> planSessions(SimulateOptions& o) {
  const Shard part = o.shard.value_or(Shard{});
  if (o.out.empty())
    o.out = o.shard ? "simulation-" + std::to_string(part.index) + "-of-" +
                          std::to_string(part.count) + ".json"
                    : "simulation.json";
  std::vector<int> mine;
  for (int i = part.index; i < o.sessions; i += part.count) mine.push_back(i);
  o.jobs = std::max(1, std::min<int>(o.jobs, static_cast<int>(mine.size())));
  return mine;
}

std::filesystem::path workerFile(const std::filesystem::path& work, int j, const char* ending) {
  return work / ("worker-" + std::to_string(j) + ending);
}

// A worker's life after fork: take the next unplayed session until none is left, one record a
// line in its own file. Never returns.
[[noreturn]] void runWorker(int j, const std::vector<int>& mine, const SimulationSettings& settings,
                            const std::filesystem::path& work, SharedCounters* counters) {
  // The sessions' engine logs would scribble over the progress bar: they go to a file.
  const std::string log = workerFile(work, j, ".log").string();
  if (!std::freopen(log.c_str(), "w", stderr)) std::freopen("/dev/null", "w", stderr);
  std::ofstream part(workerFile(work, j, ".jsonl"), std::ios::trunc);
  for (int k; (k = counters->next.fetch_add(1)) < static_cast<int>(mine.size());) {
    part << RunSimulatedSession(settings, mine[static_cast<std::size_t>(k)]).dump() << '\n';
    part.flush();
    counters->done.fetch_add(1);
  }
  if (long long cpu, wait; schedulerTimes(cpu, wait)) {
    counters->cpuNs.fetch_add(cpu);
    counters->waitNs.fetch_add(wait);
  }
  std::_Exit(part ? 0 : 1);
}

// Forks the workers; answers the ones that started.
std::vector<pid_t> startWorkers(const SimulateOptions& o, const std::vector<int>& mine,
                                const std::filesystem::path& work, SharedCounters* counters) {
  std::vector<pid_t> workers;
  for (int j = 0; j < o.jobs; ++j) {
    const pid_t pid = fork();
    if (pid < 0) {
      std::fprintf(stderr, "tiderun simulate: cannot start worker %d\n", j);
      break;
    }
    if (pid == 0) runWorker(j, mine, o.settings, work, counters);
    workers.push_back(pid);
  }
  return workers;
}

// Waits for every worker, showing progress (a bar on a terminal, a line each tenth otherwise);
// answers how many failed and sets `wall` to the seconds until the last one ended.
int awaitWorkers(std::size_t running, std::size_t total, bool quiet, SharedCounters* counters,
                 const std::function<double()>& elapsed, double& wall) {
  const bool bar = !quiet && isatty(STDERR_FILENO);
  int failedWorkers = 0;
  int lastTenth = -1;
  while (running > 0) {
    int status = 0;
    const pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended > 0) {
      --running;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWorkers;
      continue;
    }
    const int done = counters->done.load();
    if (bar) {
      drawProgress(done, static_cast<int>(total), elapsed(), false);
    } else if (!quiet && total > 0 && done * 10 / static_cast<int>(total) != lastTenth) {
      lastTenth = done * 10 / static_cast<int>(total);
      std::fprintf(stderr, "tiderun simulate: %d/%zu sessions, %.1f s\n", done, total, elapsed());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  wall = elapsed();
  if (bar) drawProgress(counters->done.load(), static_cast<int>(total), wall, true);
  return failedWorkers;
}

// The workers' records, in session order; `sessionErrors` counts those that did not start.
json::Json collectRecords(const std::filesystem::path& work, int jobs, int& sessionErrors) {
  json::Json records = json::Json::array();
  sessionErrors = 0;
  for (int j = 0; j < jobs; ++j) {
    std::ifstream in(workerFile(work, j, ".jsonl"));
    for (std::string line; std::getline(in, line);) {
      auto doc = json::parse(line);
      if (!doc) continue;
      if (doc->contains("error")) ++sessionErrors;
      records.push_back(std::move(*doc));
    }
  }
  std::sort(records.begin(), records.end(),
            [](const json::Json& a, const json::Json& b) { return a["index"] < b["index"]; });
  return records;
}

// How long the sweep took and how its workers fared on the CPUs.
struct SweepTimes {
  double wall = 0;
  double cpuSeconds = 0;
  double waitSeconds = 0;
};

bool writeResults(const SimulateOptions& o, const SweepTimes& times, const json::Json& records) {
  const Shard part = o.shard.value_or(Shard{});
  json::Json doc = {{"tiderun_simulation", 1},
                    {"sessions", o.sessions},
                    {"seconds", o.settings.seconds},
                    {"seed", o.settings.seed},
                    {"remote_config", o.settings.remoteConfig},
                    {"ads_profile", o.settings.adsProfile},
                    {"shard", {{"index", part.index}, {"count", part.count}}},
                    {"jobs", o.jobs},
                    {"wall_seconds", times.wall},
                    {"worker_cpu_seconds", times.cpuSeconds},
                    {"worker_cpu_wait_seconds", times.waitSeconds},
                    {"results", records}};
  std::ofstream file(o.out, std::ios::trunc);
  file << doc.dump() << '\n';
  file.flush();
  return static_cast<bool>(file);
}

// The closing lines; answers the exit code.
int reportOutcome(const SimulateOptions& o, const SweepTimes& times, std::size_t records,
                  std::size_t planned, int sessionErrors, int failedWorkers) {
  std::fprintf(stderr, "tiderun simulate: %zu sessions in %.1f s on %d workers -> %s\n", records,
               times.wall, o.jobs, o.out.c_str());
  // A sweep that scales badly on a busy machine says so: the workers waited for a CPU.
  if (times.cpuSeconds > 0 && !o.quiet)
    std::fprintf(stderr,
                 "tiderun simulate: the workers spent %.0f %% of their time on a CPU and %.0f %% "
                 "waiting for one\n",
                 100 * times.cpuSeconds / (times.wall * o.jobs),
                 100 * times.waitSeconds / (times.wall * o.jobs));
  if (failedWorkers || sessionErrors || records != planned) {
    std::fprintf(stderr,
                 "tiderun simulate: %d of %zu sessions missing or failed (%d workers failed)\n",
                 static_cast<int>(planned - records) + sessionErrors, planned, failedWorkers);
    return 1;
  }
  return 0;
}

}  // namespace

int RunSimulateCommand(const std::vector<std::string>& args) {
  SimulateOptions o;
  if (auto code = parseOptions(args, o)) return *code;
  const std::vector<int> mine = planSessions(o);

  std::error_code ec;
  const auto work =
      std::filesystem::temp_directory_path() / ("tiderun-simulate-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work, ec);
  o.settings.workDir = work.string();

  // Worker processes, not threads: the game's components find each other through
  // process-wide Instance fields, so two sessions must never share a process at once.
  void* mapping = mmap(nullptr, sizeof(SharedCounters), PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    std::fprintf(stderr, "tiderun simulate: cannot share counters with the workers\n");
    return 1;
  }
  auto* counters = new (mapping) SharedCounters();
  std::fflush(stdout);
  std::fflush(stderr);
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const std::vector<pid_t> workers = startWorkers(o, mine, work, counters);
  SweepTimes times;
  const int failedWorkers =
      awaitWorkers(workers.size(), mine.size(), o.quiet, counters, elapsed, times.wall);
  times.cpuSeconds = static_cast<double>(counters->cpuNs.load()) / 1e9;
  times.waitSeconds = static_cast<double>(counters->waitNs.load()) / 1e9;
  munmap(mapping, sizeof(SharedCounters));

  int sessionErrors = 0;
  const json::Json records = collectRecords(work, o.jobs, sessionErrors);
  std::filesystem::remove_all(work, ec);
  if (!writeResults(o, times, records)) {
    std::fprintf(stderr, "tiderun simulate: cannot write '%s'\n", o.out.c_str());
    return 1;
  }
  return reportOutcome(o, times, records.size(), mine.size(), sessionErrors, failedWorkers);
}
