// Program entry and start-up: the year from today's date, the settings
// loaded and stamped with this run's date, the passcode, the program-wide
// values, the notices of a mended settings file or a lost version, and the
// reminders and the due schedules, then the main entry list until the user quits.
#include "core/start_up.h"

#include "core/due_queue.h"
#include "core/main_screen.h"
#include "core/notices.h"
#include "core/passcode.h"
#include "data/history/history.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"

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
  // An undo or a sort killed midway leaves its whole copy of a year behind.
  for (const char* name : {kUndoTemp, kOrderTemp}) {
    try {
      DeleteFile(p.data_dir, name);
    } catch (const FileError&) {
      // Left as it is; the next undo or sort makes it anew.
    }
  }
  const std::vector<std::string> mended = LoadSettings(p);
  // The previous run date is set aside before today's date replaces it, so
  // the reminder decision compares with the run before this one.
  const std::string previous_run = FieldText(p.settings.last_run);
  WriteRunDate(p);
  if (Passcode(p.settings) != 0) CheckPasscode(p, Passcode(p.settings));
  ApplySettings(p);
  // Told in the colours just applied, so a mended colour table shows.
  if (!mended.empty()) {
    std::vector<std::string> lines = mended;
    lines.emplace_back();
    lines.emplace_back(p.history_warning.empty() ? "The old file is kept in the history: ledgerwise history."
                                                 : "The file as it was could not be kept.");
    ShowNotice(p, "PERSONAL.DAT was mended", lines);
  }
  TellHistoryWarning(p);
  RemindIfDue(p, ReminderMode(p.settings), previous_run, p.clock.Today());
  ShowDueQueue(p, DueAsk::kWhenDue);
}
