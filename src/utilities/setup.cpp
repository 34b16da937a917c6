// The setup screen. It works on the one settings record in memory, reads it
// from PERSONAL.DAT whenever it starts over, and writes all 640 bytes back
// after every change, so there is no save step and nothing to undo. It paints
// in fixed colours, not the configured ones, so that a bad colour choice can
// always be repaired here.
#include "utilities/setup.h"

#include <initializer_list>

#include "data/records.h"
#include "data/settings.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"
#include "screen/pick_line.h"
#include "utilities/colour_screen.h"

namespace {

constexpr int kScreenFg = 7;  // light grey on black: the screen and its frame
constexpr int kBrightFg = 15;  // white on black: pointer, note boxes, fields
constexpr int kFixedBg = 0;
constexpr int kLabelColumn = 10;

// Rows of the item list.
constexpr int kRowUserName = 3;
constexpr int kRowPasscode = 5;
constexpr int kRowCurrency = 6;
constexpr int kRowColors = 7;
constexpr int kRowScratch = 9;
constexpr int kRowRemindMode = 10;
constexpr int kRowFirstReminder = 11;
constexpr int kRowLastReminder = 20;

// Columns where the values start, right after their labels.
constexpr int kUserNameColumn = 29;
constexpr int kPasscodeColumn = 29;
constexpr int kCurrencyColumn = 31;
constexpr int kScratchColumn = 30;
constexpr int kReminderDateColumn = 20;
constexpr int kReminderTextColumn = 31;
constexpr size_t kScratchReasonWidth = 42;  // columns 30 to 71, inside the frame

/// The stored passcode is never shown: a set one shows as four asterisks.
std::string PasscodeMask(int passcode) { return passcode == 0 ? " 0" : " ****"; }

void PaintSetup(Program& p) {
  TextScreen& s = p.screen;
  const SettingsRecord& r = p.settings;
  SetColor(s, kScreenFg, kFixedBg);
  ClearScreen(s);
  DrawBox(p, 2, 6, 21, 72, {FrameKind::kDouble, kScreenFg, kFixedBg, Shadow::kDrawn});
  PrintAt(s, kRowUserName, kLabelColumn, "Current User name: " + FieldText(r.user_name));
  PrintAt(s, kRowPasscode, kLabelColumn, "Current passcode : " + PasscodeMask(Passcode(r)));
  PrintAt(s, kRowCurrency, kLabelColumn, "Currency Character = " + FieldText(r.currency));
  PrintAt(s, kRowColors, kLabelColumn, "Change Screen Colors?");
  PrintAt(s, kRowScratch, kLabelColumn, "Scratch File Path : " + FieldText(r.scratch_path));
  PrintAt(s, kRowRemindMode, kLabelColumn,
          "Show Reminders on Start-Up? " + ReminderModeName(ReminderMode(r)));
  for (int row = kRowFirstReminder; row <= kRowLastReminder; ++row) {
    const ReminderSlot& slot = r.reminders[row - kRowFirstReminder];
    PrintAt(s, row, kLabelColumn, "Remember: " + FieldText(slot.date) + " " + FieldText(slot.text));
  }
}

/// A note box across columns 8 to 68 with its lines from the row below its top.
void ShowNote(Program& p, int top, int bottom, std::initializer_list<const char*> lines) {
  DrawBox(p, top, 8, bottom, 68, {FrameKind::kDouble, kBrightFg, kFixedBg, Shadow::kDrawn});
  int row = top + 1;
  for (const char* line : lines) PrintAt(p.screen, row++, 12, line);
}

/// Edits a field in white on black and returns the edited text. Zero bytes
/// (the never-used reminder slots of a new file) are edited as blanks, so
/// what is stored after an edit is text padded with blanks.
std::string Edit(Program& p, int mode, std::string text, int row, int column, int width) {
  for (char& c : text)
    if (c == '\0') c = ' ';
  SetColor(p.screen, kBrightFg, kFixedBg);
  int last_key = 0;
  EditField(p, mode, text, row, column, width, last_key);
  return text;
}

/// Edits a text field of the record across its whole width, writes the
/// record and returns the field's new text.
template <size_t N>
std::string ChangeTextField(Program& p, char (&field)[N], int row, int column) {
  SetField(field, Edit(p, kFieldText, FieldText(field), row, column, static_cast<int>(N)));
  WriteSettings(p);
  return FieldText(field);
}

void ChangePasscode(Program& p) {
  ShowNote(p, 6, 11,
           {" NOTE: make passcode of numbers 0 through 9 ONLY.    ",
            " Maximum of 4 characters long, no spaces. (ie: 1234) ",
            " NOTE: Set Passcode to <zero> to skip upon start-up. ",
            " If forgotten, delete the file -> PERSONAL.DAT.      "});
  // The field starts empty, so the old passcode never appears; an empty
  // result reads as 0 and removes the passcode.
  const std::string typed = Edit(p, kFieldNumeric, "", kRowPasscode, kPasscodeColumn, 4);
  SetInt16(p.settings.passcode, static_cast<int>(RoundToWhole(NumericText(typed))));
  WriteSettings(p);
}

/// Whether scratch files can be made under path: it is empty (the data
/// directory) or ends with a separator, names an existing directory, and a
/// file can be created there and removed again. Otherwise false, with the
/// reason. Scratch names are the path followed directly by a file name, so a
/// path without its separator would put them beside the directory.
bool UsableScratchPath(const Program& p, const std::string& path, std::string* reason) {
  if (!path.empty() && path.back() != '\\' && path.back() != '/') {
    *reason = "end the path with \\ or /";
    return false;
  }
  return DirectoryTakesFiles(ResolvePath(p.data_dir, path.empty() ? "." : path), reason);
}

void ChangeScratchPath(Program& p) {
  ShowNote(p, 17, 23,
           {" This program makes extensive use of temporary files.",
            " If you have a RAM drive set up, try using it for    ",
            " handling these Scratch Files. Save wear and tear on ",
            " your hard disk!                                     ",
            " Format: [drive letter]:\\ (ie: D:\\) * See the manual *"});
  TextScreen& s = p.screen;
  SetColor(s, kBrightFg, kFixedBg);
  // Clear the old path first, so what stands on the row is what is typed.
  PrintAt(s, kRowScratch, kScratchColumn, std::string(30, ' '));
  const std::string typed =
      ReadEchoedLine(p, kRowScratch, kScratchColumn, kScreenCols - kScratchColumn + 1);
  // The record keeps the first 30 characters, and every later start takes
  // the path from there: the check is made on what is kept, and a path that
  // would be cut short is refused.
  static_assert(sizeof p.settings.scratch_path == 30, "the reason names the width");
  const std::string kept = Trim(typed.substr(0, sizeof p.settings.scratch_path));
  std::string reason;
  const bool fits = kept == Trim(typed);
  if (!fits) reason = "more than 30 characters";
  if (!fits || !UsableScratchPath(p, kept, &reason)) {
    // Refused: the old path stays, in the settings and for this run.
    Beep(p);
    std::string shown = "Old path kept: " + ToCp437Text(reason);
    shown.resize(kScratchReasonWidth, ' ');
    PrintAt(s, kRowScratch, kScratchColumn, shown);
    PauseSeconds(p, 3);
    return;
  }
  p.ScratchPath = kept;
  SetField(p.settings.scratch_path, typed);
  WriteSettings(p);
}

void ChangeRemindMode(Program& p) {
  SetInt16(p.settings.reminder_mode, NextReminderMode(ReminderMode(p.settings)));
  WriteSettings(p);
}

void ChangeReminder(Program& p, int row) {
  ShowNote(p, 3, 8,
           {" NOTE: Reminder DATE must be in format MM-DD-YYYY    ",
            " (however, only the first two characters (month) are ",
            " used by the program to remind you of things).       ",
            " * See the manual for more information *             "});
  ReminderSlot& slot = p.settings.reminders[row - kRowFirstReminder];
  SetField(slot.date, Edit(p, kFieldNumeric, FieldText(slot.date), row, kReminderDateColumn, 10));
  SetField(slot.text, Edit(p, kFieldText, FieldText(slot.text), row, kReminderTextColumn, 40));
  WriteSettings(p);
}

}  // namespace

std::string ReminderModeName(int mode) {
  if (mode == kRemindAlways) return "Always";
  if (mode == kRemindNever) return "Never";
  return "On New Month";
}

int NextReminderMode(int mode) {
  if (mode == kRemindAlways) return kRemindNewMonth;
  if (mode == kRemindNever) return kRemindAlways;
  return kRemindNever;  // On New Month, and any other value, which acts as it
}

std::string ReadEchoedLine(Program& p, int row, int column, int max_length) {
  TextScreen& s = p.screen;
  std::string line;
  for (;;) {
    Locate(s, row, column + static_cast<int>(line.size()));
    ShowCursor(s, true);
    const KeyCode key = GetKey(p);
    if (key == kKeyEnter) break;
    if (key == kKeyBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      PrintAt(s, row, column + static_cast<int>(line.size()), " ");
    } else if (key == kKeyEsc) {
      PrintAt(s, row, column, std::string(line.size(), ' '));
      line.clear();
    } else if (key >= 32 && key <= 254) {
      if (static_cast<int>(line.size()) >= max_length) {
        Beep(p);
        continue;
      }
      PrintAt(s, row, column + static_cast<int>(line.size()), std::string(1, static_cast<char>(key)));
      line.push_back(static_cast<char>(key));
    }
  }
  ShowCursor(s, false);
  return line;
}

void SetupScreen(Program& p) {
  bool reread = true;
  for (;;) {
    // Starting over reads the file again; a plain repaint shows the record
    // in memory, which every change has already written.
    if (reread) ReadSettings(p);
    reread = false;
    PaintSetup(p);
    const ActionCode action = PickLine(p, kRowUserName, 8, kRowLastReminder, kBrightFg, kFixedBg);
    if (action == kActionBack) return;
    switch (action) {
      case kRowUserName:
        p.UserName = ChangeTextField(p, p.settings.user_name, kRowUserName, kUserNameColumn);
        break;
      case kRowPasscode: ChangePasscode(p); break;
      case kRowCurrency:
        p.CurrencyChar = ChangeTextField(p, p.settings.currency, kRowCurrency, kCurrencyColumn);
        reread = true;
        break;
      case kRowColors: ColorScreen(p); reread = true; break;
      case kRowScratch: ChangeScratchPath(p); reread = true; break;
      case kRowRemindMode: ChangeRemindMode(p); reread = true; break;
      default:
        if (action >= kRowFirstReminder && action <= kRowLastReminder) ChangeReminder(p, action);
        break;  // rows 4 and 8, paging and function keys: repaint only
    }
  }
}
