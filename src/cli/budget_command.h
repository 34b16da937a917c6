// The budget command of the command line: its options, and the budget of
// budget.txt against the entries of the months as text or as a web page.
#pragma once

#include <string>

#include "cli/data_access.h"

namespace CLI {
class App;
}

/// The budget command's options, filled in by the parse.
struct BudgetCommand {
  CLI::App* budget = nullptr;
  std::string year;             // empty: this year
  std::string months = "1-12";  // A-B
  std::string format = "text";  // text or html
};

/// Adds the budget command to the command line.
void AddBudgetCommand(CLI::App& app, BudgetCommand* command);

/// Runs the budget command when it was chosen: its exit status, else -1.
int RunBudgetCommand(CliContext& c, const std::string& dir, const BudgetCommand& command);
