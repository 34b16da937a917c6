// The history folder on disk, the store beneath data/history: one file per
// kept version, named by its event number and file, and the journal, one
// line per event: "number time kind ref size file [reason]". A version is
// kept whole ("13.1996BKL.DAT") or, once a newer version of its file is
// kept, as a patch against that one ("13.1996BKL.DAT.patch").
//
// Versions are written without fsync (they are a safety net, and flushing a
// year file would cost milliseconds on every change), but always under a
// fresh name renamed into place; the journal holds each version's size and
// a patch the hash of what it rebuilds, so a version cut short by a crash
// is recognised and never put back.
// Comparisons and copies stream through the files, so keeping a version of
// a 1.9 MB year file never builds it in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/history/history_event.h"
#include "data/history/history_patch.h"
#include "platform/unique_fd.h"

/// Opens the history folder of dataDir, making it (mode 0700) when create is
/// set. -1 with err on failure; -1 with err empty when there is none and
/// create is not set. A folder not the user's own is refused.
int OpenHistoryFolder(const std::string& dataDir, bool create, std::string* err);

/// The journal's events, oldest first; a line cut short by a crash, and
/// lines that cannot be read, are left out. endsWithNewline tells whether
/// the next line needs a line break in front.
bool ReadJournal(int folder, std::vector<HistoryEvent>* events, bool* endsWithNewline,
                 std::string* err);
bool AppendJournal(int folder, const HistoryEvent& event, bool endsWithNewline, std::string* err);
/// Writes the journal anew as exactly events, in one rename.
bool RewriteJournal(int folder, const std::vector<HistoryEvent>& events, std::string* err);

/// The name of the version file of an event, kept whole, and of its patch.
std::string VersionName(const HistoryEvent& event);
std::string PatchName(const HistoryEvent& event);

/// Whether something of that name is in the folder (a link to nothing too).
bool IsInFolder(int folder, const std::string& name);

/// Keeps the file at path (missing: empty) as version `name`: a hard link
/// when mayLink is set and the file is about to be replaced by a rename (its
/// bytes never change again), else a copy. size is the version's length.
bool StoreVersion(int folder, const std::string& name, const std::string& path, bool mayLink,
                  long* size, std::string* err);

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
bool DiffVersionFiles(int folder, const std::string& older, long olderSize, const std::string& newer,
                      long newerSize, PatchHead* d, std::string* olderRest, std::string* newerRest,
                      std::string* err);

/// Writes bytes as the file name of the folder, under a fresh name renamed
/// into place.
bool WriteVersionFile(int folder, const std::string& name, std::string_view bytes, std::string* err);
/// A file of the data directory; a missing one reads as empty.
bool ReadLiveFile(const std::string& path, std::string* bytes, std::string* err);
