// The passcode check and the reminders of start-up: three attempts at the
// numeric passcode, and the reminder screen shown always, never, or on the
// first start of a new month.
#pragma once

#include <string>

#include "base/program.h"

/// Asks for the passcode until it is typed right; ends the program after the
/// third wrong one.
void CheckPasscode(Program& p, int stored_passcode);

/// Shows the reminders when the mode asks for it: 0 always, 1 never, any
/// other value when the month of the previous run differs from today's.
void RemindIfDue(Program& p, int mode, const std::string& previous_run, const std::string& today);

/// The reminder screen: the ten slots of the settings and today's date;
/// returns after one key.
void ShowReminders(Program& p);
