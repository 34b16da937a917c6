// The setup screen: the user name, passcode, currency character, scratch
// path, reminder mode and the ten reminders of PERSONAL.DAT, each written to
// the file the moment it changes, and the way to the colour configuration.
// Reached with F10 from the main entry list.
#pragma once

#include <string>

#include "base/program.h"

/// Runs the setup screen until Esc or the Left arrow on its item list. Every
/// change is written to PERSONAL.DAT at once (all 640 bytes); the user name,
/// currency character and scratch path take effect for this run at once.
void SetupScreen(Program& p);

/// Reads one line typed at (row, column) in the current colour: printable
/// characters are echoed where they are typed, Backspace takes the last one
/// back, Esc clears the line and Enter ends it. At most max_length characters
/// are taken (a further one beeps). Other keys are ignored.
std::string ReadEchoedLine(Program& p, int row, int column, int max_length);

/// The name of a reminder mode as setup shows it: "Always", "Never" or
/// "On New Month" (also for any other value, which start-up treats so).
std::string ReminderModeName(int mode);

/// The reminder mode after one step of the cycle Always, On New Month, Never.
int NextReminderMode(int mode);
