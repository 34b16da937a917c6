// The program-wide values, in one struct passed by reference to every
// screen and operation: the current year's file names, the settings values,
// the working records, the settings record, the data directory and the
// platform services. Nothing else in the program is mutable and global.
#pragma once

#include <array>
#include <string>

#include "data/records.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/text_screen.h"

/// The sixteen colour numbers of the settings, by role.
enum ColorRole {
  kBarFg, kBarBg,          // main function bar
  kAltBarFg, kAltBarBg,    // alternate function bar
  kMainFg, kMainBg,        // main screen
  kPopUpFg, kPopUpBg,      // pop-up panels
  kInfoFg, kInfoBg,        // information boxes
  kWarnFg, kWarnBg,        // warning boxes
  kPositive, kNegative,    // amount foregrounds
  kPrimary, kSecondary,    // highlight foregrounds
};
using ColorTable = std::array<int, 16>;

struct Program {
  Program(TextScreen& screen, Console& console, Clock& clock, std::string data_dir)
      : screen(screen), console(console), clock(clock), data_dir(std::move(data_dir)) {}

  TextScreen& screen;
  Console& console;
  Clock& clock;
  std::string data_dir;  // where every file name resolves

  std::string YearDataFile;      // e.g. 1996BKL.DAT
  std::string YearCategoryFile;  // e.g. 1996CATS.DAT
  std::string UserName;          // 28 characters as stored
  std::string ScratchPath;       // prefix of scratch temporary files
  std::string SharedDataPath;    // carried only
  std::string CurrencyChar = "$";
  ColorTable colors{};           // the ColorTable

  SettingsRecord settings{};     // the one settings record in memory

  // The working records, one of each kind. Their contract:
  // - Reading a record (ReadEntry, ReadCategory) fills the buffer, and
  //   writing a record (WriteEntry, WriteCategory) writes what it holds.
  // - A buffer carries a record into an operation only where that
  //   operation's header says so: the entry to place (InsertInOrder, and
  //   through it NewEntry and the macro player) or to key (MakeSortKey), the
  //   record to write, the category that AddCategory builds.
  // - Every operation that passes records through a buffer leaves it holding
  //   the last record it handled, as its header says; no caller takes
  //   anything from a buffer after another operation has run. What must
  //   outlast a screen that uses the buffers (the entry under edit while the
  //   category picker runs) lives in a record of its own or is passed as an
  //   argument or result (the picker's name and code).
  EntryRecord EntryBuffer{};
  CategoryRecord CategoryBuffer{};

  // Why the history could not keep a version before a write (the first
  // reason of the run), and whether the user has been told; told once.
  std::string history_warning;
  bool history_warning_told = false;
};

inline int Color(const Program& p, ColorRole role) { return p.colors[role]; }

/// Reads one key, without echo, presenting the screen first.
inline KeyCode GetKey(Program& p) { return p.console.ReadKey(p.screen); }
inline void Beep(Program& p) { p.console.Beep(); }
/// Waits seconds; a key press ends the wait early.
inline void PauseSeconds(Program& p, int seconds) { p.console.Pause(p.screen, seconds); }
