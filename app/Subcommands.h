#pragma once

#include <optional>
#include <string>
#include <vector>

// The studio's subcommands (`tiderun simulate|report|export ...`). Answers the exit code when
// `args` (argv after the program name) starts with one, nullopt otherwise.
std::optional<int> RunSubcommand(const std::vector<std::string>& args);
