#pragma once

#include <cstdint>
#include <string>

// The pseudo user id of a data folder: read from its "user_id" file, made (16 hex digits) and
// kept there on the first call. Answers a fresh id, not kept, when the file cannot be written.
std::string PseudoUserId(const std::string& dataDir);

// A new session id: 16 hex digits from the wall clock, the process and `seed`.
std::string NewSessionId(std::uint64_t seed);

// The wall clock as UNIX seconds.
double WallClockSeconds();
