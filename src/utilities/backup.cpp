// Backup to floppy. The screen is written like a DOS console, line after
// line from the top in the colours the caller left set, and scrolls if the
// interpreter's output runs past the bottom row. The main list repaints
// itself completely afterwards.
#include "utilities/backup.h"

#include <string>

#include "platform/keys.h"
#include "platform/shell.h"

namespace {

constexpr int kNoticeSeconds = 2;

bool IsDriveLetter(KeyCode key) { return UpperKey(key) >= 'A' && UpperKey(key) <= 'Z'; }

}  // namespace

void BackupToFloppy(Program& p) {
  TextScreen& s = p.screen;
  ClearScreen(s);
  WriteConsoleLine(s, "");
  WriteConsoleLine(s, "insert a floppy disk in the target drive, and press the drive letter...");
  WriteConsoleLine(s, "");
  WriteConsoleLine(s, "target drive? (A, B, etc.) (ESC to abort) ");

  KeyCode key = GetKey(p);
  while (key != kKeyEsc && !IsDriveLetter(key)) key = GetKey(p);
  if (key == kKeyEsc) return;

  WriteConsoleLine(s, "working...");
  // The letter goes into the command as typed, in either case.
  const std::string command = std::string("copy *.dat ") + static_cast<char>(key) + ":";
  bool ok = false;
  WriteConsoleText(s, RunDosCommand(p.data_dir, command, &ok));
  // Only a copy of every file is a backup; otherwise the interpreter's
  // message above says why, and this line says that the backup is not whole.
  WriteConsoleLine(s, ok ? "Done!" : "Backup failed!");
  PauseSeconds(p, kNoticeSeconds);
}
