// The history folder on disk, the store beneath data/history: one file per
// kept version, named by its event number and file, and the journal, one
// line per event: "number time kind ref size file [reason]". A version is
// kept whole ("13.1996BKL.DAT") or, once a newer version of its file is
// kept, as a patch against that one ("13.1996BKL.DAT.patch").
//
// A version is written under a fresh name, flushed, and renamed into place
// without ever replacing a file there (a name taken is refused), before the
// journal line that names it; the journal holds each version's size and
// SHA-256 (and a patch the hash of what it rebuilds), so a version cut
// short, damaged or swapped on disk is recognised and never put back. A
// history written before the hashes were noted has versions without one:
// those are checked by their length (and a patch by its own hash) alone.
// Comparisons and copies stream through the files, so keeping a version of
// a 1.9 MB year file never builds it in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/history/history_event.h"
#include "data/history/history_patch.h"
#include "platform/unique_fd.h"

/// Opens the history folder of data_dir, making it (mode 0700) when create is
/// set. -1 with err on failure; -1 with err empty when there is none and
/// create is not set. A folder not the user's own is refused.
int OpenHistoryFolder(const std::string& data_dir, bool create, std::string* err);

/// The journal's events, oldest first; a line cut short by a crash, and
/// lines that cannot be read, are left out. ends_with_newline tells whether
/// the next line needs a line break in front.
bool ReadJournal(int folder, std::vector<HistoryEvent>* events, bool* ends_with_newline,
                 std::string* err);
/// end, when given, gets the journal's length just after the line.
bool AppendJournal(int folder, const HistoryEvent& e, bool ends_with_newline, std::string* err,
                   long* end = nullptr);
/// Takes back the line of event that AppendJournal ended at end, by cutting
/// the journal to where it began: needs no room on the disk, unlike a
/// rewrite. Refused unless the journal ends with just that line there.
bool CutJournal(int folder, const HistoryEvent& e, long end, std::string* err);
/// Writes the journal anew as exactly events, in one rename.
bool RewriteJournal(int folder, const std::vector<HistoryEvent>& events, std::string* err);

/// The name of the version file of an event, kept whole, and of its patch.
std::string VersionName(const HistoryEvent& e);
std::string PatchName(const HistoryEvent& e);

/// Whether something of that name is in the folder (a link to nothing too).
bool IsInFolder(int folder, const std::string& name);

/// Whether a file of the folder may be written over one of the same name.
enum class Existing { kRefuse, kReplace };

/// How the live file is about to be written.
enum class WriteWay {
  kReplaceWhole,  // a new file renamed over it: the old file's bytes never change again
  kInPlace,       // written where it lies
};

/// Keeps the file at path (missing: empty) as version `name`: a hard link
/// when it is about to be replaced whole and has no other name, else a
/// copy; flushed to disk either way. size and hash (SHA-256, hex) are the
/// version's. A file already there under `name` is refused unless existing
/// is kReplace (for a link replaced by a copy of the same bytes).
bool StoreVersion(int folder, const std::string& name, const std::string& path, WriteWay way,
                  Existing existing, long* size, std::string* hash, std::string* err);

/// The names in the folder.
bool ListFolder(int folder, std::vector<std::string>* names);
/// The event number a file of the folder is named by ("13.1996BKL.DAT",
/// "13.1996BKL.DAT.patch.tmp": 13); 0 for other names.
long NumberOfName(const std::string& name);

/// The highest event number that a file of the folder is named by (0 for
/// none), so that no number is used twice even when the journal lost lines.
bool MostNumberInFolder(int folder, long* most);

/// Whether bytes are the version event e kept: its length, and its hash
/// when the journal notes one; else problem says what is wrong.
bool VersionHolds(std::string_view bytes, const HistoryEvent& e, std::string* problem);

enum class Sameness { kDifferent, kSameBytes, kSameFile };
/// How version `name` stands to the file at path: the very same file (a
/// link), another file with the same bytes, or different.
Sameness CompareWithVersion(int folder, const std::string& name, const std::string& path);

/// Whether the file at path holds exactly bytes, from offset on when offset
/// is not negative (then only those bytes are compared).
bool FileHolds(const std::string& path, std::string_view bytes, long offset = -1);

/// The bytes of version `name`; with most not negative, at most that many
/// from its start (a longer file is read only that far).
bool ReadVersionFile(int folder, const std::string& name, std::string* bytes, std::string* err,
                     long most = -1);
/// What two whole version files of the folder do not share, read in pieces
/// so that neither is held in memory: d gets their lengths, the bytes they
/// share at the start and the end, and the older one's hash; the rests get
/// the bytes between. False, with err, when a file cannot be read or has
/// not the length expected.
bool DiffVersionFiles(int folder, const std::string& older, long older_size, const std::string& newer,
                      long newer_size, PatchHead* d, std::string* older_rest, std::string* newer_rest,
                      std::string* err);

/// Writes bytes as the file name of the folder, under a fresh name renamed
/// into place, flushed; refused when name is there already.
bool WriteVersionFile(int folder, const std::string& name, std::string_view bytes, std::string* err);
/// A file of the data directory; a missing one reads as empty.
bool ReadLiveFile(const std::string& path, std::string* bytes, std::string* err);
