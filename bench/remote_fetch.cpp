// What a hostile or heavy configuration server costs the game: each case fetches from a local
// server through the remote-configuration service while the main thread steps frames, and
// reports the longest frame, the peak memory of the process during the case, how long until
// the fetch ended and how long destroying the service took (the wait at quit).
//
//   build/bench/bench_remote_fetch --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/World.h"
#include "sdk/remote/RemoteConfig.h"
#include "tests/support/RawHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's peak resident memory since the last reset, in MiB.
double peakRssMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
void resetPeakRss() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A configuration document of about `bytes` bytes: many keys of short texts.
std::string bigDocument(std::size_t bytes) {
  std::string doc = "{";
  for (int i = 0; doc.size() + 64 < bytes; ++i) {
    if (i) doc += ',';
    doc += "\"key_" + std::to_string(i) + "\":\"" + std::string(40, 'v') + "\"";
  }
  return doc + "}";
}

struct Case {
  tide_test::RawHttpServer::Answer answer;
  bool quitDuringFetch = false;  // destroy the service while the request is in flight
};

Case caseFor(int which) {
  switch (which) {
    case 0: {  // 1 GiB announced and sent
      return {{"HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", 1ull << 30}};
    }
    case 1:  // 1 GiB streamed with no length
      return {{"HTTP/1.1 200 OK\r\n\r\n", 1ull << 30}};
    case 2:  // a byte every 100 ms, for ever
      return {{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", 100000, 1, 100}};
    case 3:  // the same trickle, and the player quits two seconds in
      return {{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", 100000, 1, 100}, true};
    default: {  // a real document just under the limit
      std::string body = bigDocument(1000 * 1000);
      return {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               body}};
    }
  }
}

void BM_HostileServer(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Case c = caseFor(which);
    tide_test::RawHttpServer server(c.answer);
    engine::World world;
    sdk::RemoteConfigProfile profile;
    profile.source = server.url();  // the defaults: 1 MiB limit, 5 s deadline
    resetPeakRss();
    auto rc = std::make_unique<sdk::RemoteConfig>(world, profile);
    std::optional<sdk::FetchOutcome> outcome;
    bool activated = false;
    rc->fetch(0, [&](sdk::FetchOutcome o) {
      outcome = o;
      if (o == sdk::FetchOutcome::Completed) rc->activate([&](bool) { activated = true; });
    });
    const auto start = Clock::now();
    double longestFrame = 0, ended = 0, quitWait = 0;
    while (secondsSince(start) < 20) {
      const auto frame = Clock::now();
      world.step(1.0 / 60);
      longestFrame = std::max(longestFrame, secondsSince(frame));
      if (outcome && !ended) ended = secondsSince(start);
      if (outcome && (*outcome != sdk::FetchOutcome::Completed || activated)) break;
      if (c.quitDuringFetch && secondsSince(start) > 2) {
        const auto quit = Clock::now();
        rc.reset();
        quitWait = secondsSince(quit);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.counters["longest_frame_ms"] = longestFrame * 1000;
    state.counters["peak_rss_MiB"] = peakRssMiB();
    state.counters["fetch_ended_s"] = ended;
    state.counters["quit_wait_ms"] = quitWait * 1000;
    state.counters["server_sent_MiB"] = static_cast<double>(server.bytesSent()) / (1 << 20);
    state.counters["faulted"] = outcome && *outcome == sdk::FetchOutcome::Faulted ? 1 : 0;
    if (rc) rc.reset();
  }
}
BENCHMARK(BM_HostileServer)
    ->ArgName("case")  // 0 announced 1 GiB, 1 streamed 1 GiB, 2 trickle, 3 trickle+quit, 4 1 MB doc
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
