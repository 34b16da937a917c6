// Program entry and start-up: the year from today's date, the settings
// loaded and stamped with this run's date, the passcode, the program-wide
// values and the reminders, then the main entry list until the user quits.
#include "core/start_up.h"

#include "core/main_screen.h"
#include "core/passcode.h"
#include "data/settings.h"
#include "data/year_files.h"

void RunProgram(Program& p) {
  const std::string today = p.clock.Today();
  SetDataYear(p, today.substr(today.size() - 4));
  SetColor(p.screen, 7, 0);
  ClearScreen(p.screen);
  StartUp(p);
  MainScreen(p);
  SetColor(p.screen, 7, 0);
  ClearScreen(p.screen);
  p.console.Present(p.screen);
}

void StartUp(Program& p) {
  LoadSettings(p);
  // The previous run date is set aside before today's date replaces it, so
  // the reminder decision compares with the run before this one.
  const std::string previous_run = FieldText(p.settings.last_run);
  SetField(p.settings.last_run, p.clock.Today());
  WriteSettings(p);
  if (Passcode(p.settings) != 0) CheckPasscode(p, Passcode(p.settings));
  ApplySettings(p);
  RemindIfDue(p, ReminderMode(p.settings), previous_run, p.clock.Today());
}
