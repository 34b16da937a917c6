// What the history knows of each change: the files it keeps, the folder
// they are kept in, and the events of its journal. Shared by the keeping
// and undoing (data/history) and the folder on disk (data/history_store).
#pragma once

#include <cstdint>
#include <string>

/// The history folder inside the data directory (mode 0700, versions 0600).
/// A folder, so the backup's "copy *.dat", which copies only the data
/// directory's own files, passes it by.
inline constexpr const char* kHistoryFolder = ".ledgerwise-history";
/// The journal of changes inside the history folder.
inline constexpr const char* kHistoryJournal = "journal";
/// Changes whose versions are kept per file; beyond it the oldest are
/// removed. Undo and redo do not count: what they keep stays as long as a
/// change within reach needs it, and at most as many more.
constexpr int kMaxVersionsPerFile = 100;

/// The import's index of the bank ids of the rows it imported, kept by the
/// history like the year files so that undo takes an import back whole.
inline constexpr const char* kBankIdIndexFile = "BANKIDS.DAT";

/// The name under which history keeps a file, in upper case: a year data
/// file ("1996BKL.DAT"), a year category file ("1996CATS.DAT"),
/// "PERSONAL.DAT" or the import's "BANKIDS.DAT". Empty for every other name: temporary and scratch files,
/// names with a directory in them.
std::string HistoryName(const std::string& file_name);

enum class HistoryKind {
  kChange,   // the program changed the file
  kUndo,     // undo put back the version of change `ref`
  kRedo,     // redo took back undo `ref`
  kRestore,  // restore put back the version kept by event `ref`
  kLost,     // the program changed the file, but its version could not be kept
  kStartUp,  // a start wrote its run date into the settings; undo passes it by
};

/// Event numbers stop here: a journal line numbered higher is not read, and
/// a history that reaches it keeps no more versions (it says so).
constexpr long kMaxEventNumber = 999999999999L;

struct HistoryEvent {
  long number = 0;   // 1, 2, ... in the order of the events
  int64_t time = 0;  // seconds since the epoch
  HistoryKind kind = HistoryKind::kChange;
  long ref = 0;      // the event undone, redone or restored; 0 for the others
  long size = -1;    // bytes of the kept version; -1 when none was kept
  std::string file;  // the HistoryName of the file
  // The SHA-256 of the kept version, 64 hex digits, noted before the event's
  // line; empty in a history kept before hashes were noted.
  std::string hash;
  // The file was not there: the version is its absence (size 0, no file in
  // the folder), and putting it back removes the file.
  bool missing = false;
  std::string reason;   // kLost: why no version was kept
  bool undone = false;  // a change that undo has taken back (and redo can bring back)
};

/// An event's time as local "YYYY-MM-DD HH:MM:SS".
std::string HistoryTime(int64_t time);

