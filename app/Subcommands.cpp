/*
 * Picks the command runner named by the first argument and hands it the rest; an empty list or an
 * unknown word runs nothing.
 */
#include "app/Subcommands.h"

#include "app/ExportCommand.h"
#include "app/ReportCommand.h"
#include "app/SimulateCommand.h"

std::optional<int> RunSubcommand(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "export") return RunExportCommand(rest);
  if (args[0] == "simulate") return RunSimulateCommand(rest);
  if (args[0] == "report") return RunReportCommand(rest);
  return std::nullopt;
}
