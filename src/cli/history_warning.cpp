// The history warning, from the program to the command's standard error.
#include "cli/history_warning.h"

std::optional<HistoryWarning> HistoryWarningOf(const Program& p) {
  if (p.history_warning.empty()) return std::nullopt;
  return HistoryWarning{p.history_warning};
}

void WarnIfHistoryLost(CliContext& c, const std::optional<HistoryWarning>& warning) {
  if (warning) c.err << "ledgerwise: warning: " << warning->reason << "\n";
}
