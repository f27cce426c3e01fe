/*
 * Makes 16-digit hex ids by scrambling clock, process and seed or random bits, and keeps one of
 * them in a file so that later calls with the same folder return it.
 */
#include "app/SessionIds.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

namespace {

std::string hex16(std::uint64_t v) {
  char text[17];
  // Sixteen digits plus the terminating zero; padding keeps the width fixed, so 255 becomes
  // 00000000000000ff.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

std::uint64_t mix(std::uint64_t x) {
  // splitmix64's finaliser: nearby inputs give unrelated ids.
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

std::uint64_t nowMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

std::string PseudoUserId(const std::string& dataDir) {
  const std::string path = dataDir + "/user_id";
  std::string id;
  // Only the length is checked: a missing file or a first word that isn't 16 characters long falls
  // through to a new id, which replaces the file's content.
  if (std::ifstream in(path); in >> id && id.size() == 16) return id;
  id = hex16(
      mix(nowMicros() ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ std::random_device{}()));
  std::ofstream(path, std::ios::trunc) << id << '\n';
  return id;
}

std::string NewSessionId(std::uint64_t seed) {
  return hex16(mix(nowMicros() ^ mix(seed) ^ (static_cast<std::uint64_t>(::getpid()) << 32)));
}

double WallClockSeconds() {
  return static_cast<double>(nowMicros()) / 1e6;
}
