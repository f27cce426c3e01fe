#pragma once

#include <optional>
#include <string>
#include <vector>

// Which part of a sweep this process runs: sessions whose index % count == index.
struct Shard {
  int index = 0;
  int count = 1;
};

// Reads `--shard` text: "K/N" (K from 0), or "N" alone, the index then coming from the batch
// engine's environment (SLURM_ARRAY_TASK_ID, less SLURM_ARRAY_TASK_MIN when set, or
// JOB_COMPLETION_INDEX). `env` looks a variable up (null when unset). Nullopt with `error`.
std::optional<Shard> ParseShard(const std::string& text, const char* (*env)(const char*),
                                std::string* error);

// Runs `tiderun simulate` on its arguments (after "simulate"); answers the exit code.
int RunSimulateCommand(const std::vector<std::string>& args);
