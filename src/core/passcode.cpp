// The passcode check and the reminders of start-up. The passcode is typed
// black on black so that it stays invisible; the third wrong one ends the
// program with a failure status.
#include "core/passcode.h"

#include "data/settings.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"

void CheckPasscode(Program& p, int stored_passcode) {
  TextScreen& s = p.screen;
  for (int attempts = 0;;) {
    PrintAt(s, 12, 26, "passcode please");
    SetColor(s, 0, 0);  // black on black: what is typed stays invisible
    std::string typed;
    int last_key = 0;
    EditField(p, kFieldNumeric, typed, 12, 41, 4, last_key);
    // An empty text reads as 0, which a set passcode never is.
    const auto value = ParseMoney(typed);
    if (!typed.empty() && value && RoundToWhole(*value) == stored_passcode) return;
    Beep(p);
    ++attempts;
    SetColor(s, 7, 0);
    PrintAt(s, 14, 20, "Invalid passcode. Try again.");
    NewLine(s);
    if (attempts < 3) continue;
    ClearScreen(s);
    SetFixedColor(s, 14, 12);  // yellow on light red: a fixed pair, not a configured one
    PrintAt(s, 12, 20, " Sorry. (Three strikes and 'yer OUT!) ");
    SetColor(s, 7, 0);
    PauseSeconds(p, 3);
    ClearScreen(s);
    p.console.Present(s);
    p.console.EndProgram(1);  // a refused start is not a success
  }
}

void RemindIfDue(Program& p, int mode, const std::string& previous_run, const std::string& today) {
  if (mode == kRemindNever) return;
  if (mode == kRemindAlways || previous_run.substr(0, 2) != today.substr(0, 2)) ShowReminders(p);
}

void ShowReminders(Program& p) {
  ReadSettings(p);
  TextScreen& s = p.screen;
  DrawBox(p, 4, 10, 17, 68, {FrameKind::kDouble, Color(p, kMainFg), Color(p, kMainBg), Shadow::kDrawn});
  PrintAt(s, 4, 13, " Don't Forget... ");
  for (int i = 1; i <= 10; ++i) {
    const ReminderSlot& slot = p.settings.reminders[i - 1];
    PrintAt(s, 5 + i, 14, FieldText(slot.date) + " " + FieldText(slot.text));
  }
  PrintAt(s, 17, 13, " Today is: " + p.clock.Today() + " ");
  PrintAt(s, 20, 20, "Press F10 at main screen to run SETUP");
  PrintAt(s, 21, 20, "  Press any key to clear this screen");
  GetKey(p);
}
