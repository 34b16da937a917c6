// Version history of the data files. Before a year data file, a year
// category file or PERSONAL.DAT is replaced or rewritten, the content it had
// is kept in a private folder of the data directory, and a journal there
// notes each change with its time. The history command lists the changes;
// undo, redo and restore put an earlier content back in one atomic replace,
// and each keeps the content it overwrites, so nothing they do is final.
//
// Keeping a version never makes the write it comes before fail: the write
// goes on, the failure is noted in the journal as a change whose version
// was lost (when the journal itself can still be written), so that undo
// stops there instead of silently skipping a change, and the program is
// told why (Program::history_warning), so the user can be told.
//
// A write that fails after its version was kept takes the version back, so
// the history never shows a change that did not happen; a journal that a
// full disk will not let be rewritten has that event's line cut off. Undo, redo and
// restore note their event before they replace the file; an event whose
// replace never happened (the program was killed in between) is recognised
// by the file it kept still being the live one, and is taken back the next
// time the history is read.
//
// Every version is flushed to disk, with its SHA-256 noted in its journal
// line, before the write it comes before; event numbers are never used
// twice (they stay above every file of the folder), and no version file is
// ever written over another. A file that is not there yet is kept as its
// absence: undo of its creation removes it. A write in place that never
// happened (the program killed after its version was kept) is recognised
// by the file still holding the version's bytes.
//
// The newest version of each file is kept whole; once a newer one is kept
// and its write has happened, the one before is stored as a patch against
// it (data/history/history_patch.h), so that each change costs about what it
// changed. Reading an older version rebuilds it from the newest through the
// patches between, and checked against its SHA-256; one that cannot be
// rebuilt or whose bytes are not those kept (a version or a patch it needs
// is missing, cut, damaged or swapped) is reported with the file and the
// reason and never put back, which stops undo at that change. Versions of
// a history kept before the hashes were noted are checked by their length
// (and a patch by its own hash).
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/program.h"
#include "data/history/history_event.h"

/// The temporary file that an undo builds beside the year files.
inline constexpr const char* kUndoTemp = "tempundo.$$$";

/// The one way a year data file, a year category file or PERSONAL.DAT of
/// p.data_dir is replaced as a whole: the content it has is kept as a
/// version (its absence when the file is missing; nothing when the replace
/// would change nothing or the newest version already holds it), then bytes
/// are written as temp_name and renamed over it in one step. Keeping the
/// version never stops the replace: when it cannot be kept, the first such
/// reason of the run is put in p.history_warning. A file that cannot be
/// written (read-only) is refused with FileError, as a write in place would
/// refuse it; the replace throws FileError as ReplaceWholeFile does, and
/// then leaves no event behind.
void ReplaceKeepingHistory(Program& p, const std::string& temp_name, const std::string& file_name,
                           std::string_view bytes);

/// The one way a record of len bytes is written in place as record n (from
/// 1; count + 1 appends) of such a file, its content kept first likewise.
/// kind is kChange, or kStartUp for the run date every start writes into
/// the settings, which undo passes by.
void WriteRecordKeepingHistory(Program& p, const std::string& file_name, int len, long n,
                               const void* data, HistoryKind kind = HistoryKind::kChange);

/// The journal of data_dir, oldest event first, with `undone` worked out;
/// an undo, redo or restore whose replace never happened is left out.
/// No history folder is an empty history. False, with err saying what is
/// wrong with the folder or the journal, when the history cannot be read.
bool ReadHistory(const std::string& data_dir, std::vector<HistoryEvent>* events, std::string* err);

/// A version held in pieces: runs of bytes of a version file read whole,
/// of a live file or of what a patch rebuilt, in their order. Two pieces
/// that start at the same address hold the same bytes, which is how two
/// versions are compared without reading what they share.
struct VersionPieces {
  std::vector<std::string_view> pieces;
  size_t size = 0;
};

/// The versions rebuilt last, so that reading the versions of a history one
/// after the other, newest first, rebuilds each from the one before it.
struct VersionCache {
  struct Version {
    long number = 0;     // the event that kept it
    std::string bytes;
    bool checked = false;  // checked against the hash of its own event
  };
  std::vector<Version> recent;  // the last used at the back
  size_t most = 6;              // versions held at most

  /// The versions ReadChangedRecords has held in pieces, by event number
  /// (the live files by name), and the bytes their pieces point into.
  std::map<long, VersionPieces> held;
  std::map<std::string, VersionPieces> live;
  std::deque<std::string> sources;
};

/// The content kept by an event: its file as it was just before it.
bool ReadVersion(const std::string& data_dir, const HistoryEvent& event, std::string* bytes,
                 std::string* err, VersionCache* cache = nullptr);

/// The content of events[index]'s file just after it: the version kept by
/// the next event of the same file, or the file as it is now (missing reads
/// as empty). False when that next event kept no version.
bool ReadVersionAfter(const std::string& data_dir, const std::vector<HistoryEvent>& events,
                      size_t index, std::string* bytes, std::string* err,
                      VersionCache* cache = nullptr);

/// What changed at events[index], as ReadVersion and ReadVersionAfter give
/// its two sides, with the whole records (of the file's record length, the
/// lines of the bank id index; the settings record is never cut) that both
/// share at their start and at their end left out: before and after hold
/// the records between. Each
/// version is rebuilt in pieces from the patches between it and the nearest
/// version kept whole, reading only the bytes a patch needs, so describing
/// a long history newest first costs about what its changes changed. A
/// version kept whole is checked against its hash; one rebuilt from patches
/// by the checksum of each patch's bytes and its length. The same errors as
/// ReadVersion and ReadVersionAfter, in their order.
bool ReadChangedRecords(const std::string& data_dir, const std::vector<HistoryEvent>& events,
                        size_t index, std::string* before, std::string* after, std::string* err,
                        VersionCache* cache = nullptr);

/// What is wrong with the history of data_dir, one line each: a folder or
/// journal that cannot be read, a kept version that cannot be rebuilt (with
/// the reason; undo stops at it). With a year, only the versions of its two
/// files and of PERSONAL.DAT. Empty when all is well or there is none.
std::vector<std::string> CheckHistory(const std::string& data_dir, const std::string& year = "");

/// The events that undo and redo would take back next (0 when none). The
/// run date of a start (kStartUp) is never taken back by undo.
long NextUndo(const std::vector<HistoryEvent>& events);
long NextRedo(const std::vector<HistoryEvent>& events);

/// Undo: puts back the file of the newest change not yet undone as it was
/// before that change. Repeated, it goes further back, one change at a time.
/// The content it overwrites is kept first, so redo can take it back. made
/// is the undo's own event. False, with err, and nothing changed when there
/// is nothing to undo or the change's version was not kept.
bool UndoLastChange(const std::string& data_dir, HistoryEvent* made, std::string* err);

/// Redo: takes back the newest undo, as long as no change came after it.
bool RedoLastUndo(const std::string& data_dir, HistoryEvent* made, std::string* err);

/// Puts back the version kept by event `number`, whatever came after it; a
/// change like any other, undone by the next undo.
bool RestoreVersion(const std::string& data_dir, long number, HistoryEvent* made, std::string* err);
