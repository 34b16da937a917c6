// The schedule commands of the command line: due (what schedule.txt makes
// due, with count and total), post (posts it) and schedule (the schedules
// with each one's next date), and the help that documents schedule.txt.
#pragma once

#include <string>

#include "cli/data_access.h"

namespace CLI {
class App;
}

struct DueArgs {
  std::string through;  // YYYY-MM-DD; empty: today
};

struct PostArgs {
  std::string through;  // YYYY-MM-DD; empty: today
  bool dry_run = false;
};

struct ScheduleArgs {};

/// Lists what is due; 1 when nothing is (as find when nothing matched).
int RunDue(CliContext& c, const std::string& dir, const DueArgs& a);
/// Posts what is due (or with dry_run shows what it would post).
int RunPost(CliContext& c, const std::string& dir, const PostArgs& a);
/// Lists the schedules with the next date of each.
int RunSchedule(CliContext& c, const std::string& dir, const ScheduleArgs& a);

/// The three commands and their options, filled in by the parse.
struct ScheduleCommands {
  CLI::App* due = nullptr;
  CLI::App* post = nullptr;
  CLI::App* schedule = nullptr;
  DueArgs due_args;
  PostArgs post_args;
  ScheduleArgs schedule_args;
};

void AddScheduleCommands(CLI::App& app, ScheduleCommands* commands);

/// Runs the one chosen: its exit status, else -1.
int RunScheduleCommands(CliContext& c, const std::string& dir, const ScheduleCommands& commands);
