// Keeping versions before the program's writes, and the undo stack worked
// out from the journal. A whole-file replace never changes the old file's
// bytes (it renames a new file over the name), so the version kept before it
// is a hard link to the old file and costs nothing; an in-place write needs
// a real copy first. Once the write has happened, the version that was the
// newest until then is turned into a patch against the one just kept.
#include "data/history/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <map>
#include <set>

#include "data/history/history_patch.h"
#include "data/history/history_store.h"
#include "data/records.h"
#include "platform/files.h"

namespace {

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

/// The number of the next event: above every number of the journal and of
/// the files in the folder, so that a journal that lost its newest lines
/// never has a number used twice. False, with err, when the numbers are
/// used up or the folder cannot be read.
bool NextNumber(int folder, const std::vector<HistoryEvent>& events, long* number, std::string* err) {
  long last = 0;
  if (!MostNumberInFolder(folder, &last)) {
    *err = std::string(kHistoryFolder) + " cannot be read: " + std::strerror(errno);
    return false;
  }
  if (!events.empty()) last = std::max(last, events.back().number);
  if (last >= kMaxEventNumber) {
    *err = std::string(kHistoryFolder) + ": the event numbers are used up (#" + std::to_string(last) +
           "); move the folder aside to start a new history";
    return false;
  }
  *number = last + 1;
  return true;
}

/// Marks the changes that are undone and gives the undo stack (changes to
/// take back, newest last) and the redo stack (undos to take back). An undo
/// takes its change off the first; a redo puts it back; a new change, a
/// restore or a lost change goes on top and ends what redo could do. The
/// run date of a start is on neither: undo passes it by, and it ends nothing.
void Replay(std::vector<HistoryEvent>& events, std::vector<size_t>* undo_stack,
            std::vector<size_t>* redo_stack) {
  std::vector<size_t> changes, undos;
  auto find = [&](long number) -> long {
    auto it = std::lower_bound(events.begin(), events.end(), number,
                               [](const HistoryEvent& e, long n) { return e.number < n; });
    return it != events.end() && it->number == number ? static_cast<long>(it - events.begin()) : -1;
  };
  auto take = [](std::vector<size_t>& stack, long index) {
    auto it = std::find(stack.begin(), stack.end(), static_cast<size_t>(index));
    if (index < 0 || it == stack.end()) return false;
    stack.erase(it);
    return true;
  };
  for (size_t i = 0; i < events.size(); ++i) {
    HistoryEvent& e = events[i];
    if (e.kind == HistoryKind::kStartUp) continue;
    if (e.kind == HistoryKind::kUndo) {
      const long k = find(e.ref);
      if (take(changes, k)) events[static_cast<size_t>(k)].undone = true;
      undos.push_back(i);
    } else if (e.kind == HistoryKind::kRedo) {
      const long u = find(e.ref);
      if (!take(undos, u)) continue;
      const long k = find(events[static_cast<size_t>(u)].ref);
      if (k < 0) continue;  // pruned
      changes.push_back(static_cast<size_t>(k));
      events[static_cast<size_t>(k)].undone = false;
    } else {
      changes.push_back(i);
      undos.clear();
    }
  }
  if (undo_stack) *undo_stack = changes;
  if (redo_stack) *redo_stack = undos;
}

std::string Which(const std::string& file, long number) {
  return "the version of " + file + " kept at #" + std::to_string(number);
}

/// A version's event as the store names it.
HistoryEvent Named(const std::string& file, long number) {
  HistoryEvent e;
  e.number = number;
  e.file = file;
  return e;
}

/// The cached version at number; checked tells whether it was checked
/// against its own event's hash.
bool FromCache(VersionCache* cache, long number, std::string* bytes, bool* checked = nullptr) {
  if (!cache) return false;
  auto& recent = cache->recent;
  for (size_t i = 0; i < recent.size(); ++i) {
    if (recent[i].number != number) continue;
    std::rotate(recent.begin() + static_cast<long>(i), recent.begin() + static_cast<long>(i) + 1, recent.end());
    *bytes = recent.back().bytes;
    if (checked) *checked = recent.back().checked;
    return true;
  }
  return false;
}

void ToCache(VersionCache* cache, long number, const std::string& bytes, bool checked = false) {
  if (!cache || cache->most == 0) return;
  auto& recent = cache->recent;
  recent.erase(std::remove_if(recent.begin(), recent.end(), [&](const auto& r) { return r.number == number; }),
               recent.end());
  if (recent.size() >= cache->most) recent.erase(recent.begin());
  recent.push_back({number, bytes, checked});
}

std::string Damaged(const std::string& name, const std::string& reason) {
  return "is damaged (" + std::string(kHistoryFolder) + "/" + name + ": " + reason + ")";
}

enum class Stored { kWhole, kPatch, kFailed };

/// One version as it is stored: read whole into bytes when its file has the
/// size expected (and the hash, when known), else the head of its patch.
/// problem says what is wrong when neither will do ("is damaged (...)",
/// "cannot be read: ...").
Stored ReadStored(int folder, const std::string& file, long number, long size, const std::string& hash,
                  std::string* bytes, PatchHead* head, std::string* problem) {
  HistoryEvent e = Named(file, number);
  e.size = size;
  e.hash = hash;
  const std::string patch = PatchName(e);
  std::string err;
  if (ReadVersionFile(folder, VersionName(e), bytes, &err)) {
    if (VersionHolds(*bytes, e, &err)) return Stored::kWhole;
    *problem = Damaged(VersionName(e), err);
  } else {
    *problem = "cannot be read: " + err;
  }
  // No whole file that will do: the patch, when there is one (else what
  // was wrong with the whole one stands).
  if (!IsInFolder(folder, patch)) return Stored::kFailed;
  std::string start;
  if (!ReadVersionFile(folder, patch, &start, &err, static_cast<long>(kPatchHeadSize))) {
    *problem = "cannot be read: " + err;
    return Stored::kFailed;
  }
  if (!ReadPatchHead(start, head) || head->size != size || head->base <= number) {
    *problem = Damaged(patch, "not a patch of this version");
    return Stored::kFailed;
  }
  return Stored::kPatch;
}

/// Why the version of target cannot be had, when the version at `at` on
/// its way back to a whole one fails with problem.
std::string ChainFailure(const HistoryEvent& target, long at, const std::string& problem) {
  return Which(target.file, target.number) +
         (at == target.number ? " " + problem
                              : " cannot be rebuilt: the version kept at #" + std::to_string(at) +
                                    " that it is rebuilt from " + problem);
}

/// The way back from a version through its patches, each made against a
/// newer version, to the nearest version held already or kept whole.
struct ChainBack {
  std::vector<std::pair<long, long>> patched;  // number and size, from the version toward its base
  long base = 0;                               // the version it stopped at
  bool whole = false;                          // kept whole, and read into content; else held
  std::string content;
};

/// Walks back from target: held(at) says whether version at is held
/// already (and takes it), hash_of(at) the hash to check a whole version
/// against ("" for none).
template <class Held, class HashOf>
bool WalkBack(int folder, const HistoryEvent& target, Held held, HashOf hash_of, ChainBack* chain,
              std::string* err) {
  long at = target.number, at_size = target.size;
  for (;;) {
    if (held(at)) break;
    PatchHead head;
    std::string problem;
    const Stored stored =
        ReadStored(folder, target.file, at, at_size, hash_of(at), &chain->content, &head, &problem);
    if (stored == Stored::kFailed) {
      *err = ChainFailure(target, at, problem);
      return false;
    }
    if (stored == Stored::kWhole) {
      chain->whole = true;
      break;
    }
    chain->patched.emplace_back(at, at_size);
    at = head.base;
    at_size = head.base_size;
  }
  chain->base = at;
  return true;
}

/// The version kept by event target: read whole, or rebuilt from the
/// nearest version kept whole (or held in the cache) through the patches
/// between, each made against a newer version; checked against the hash
/// the journal notes for it.
bool Rebuild(int folder, const HistoryEvent& target, VersionCache* cache, std::string* bytes,
             std::string* err) {
  const std::string& file = target.file;
  const long number = target.number;
  if (target.missing) {
    bytes->clear();
    return true;
  }
  auto fail = [&](long at, const std::string& problem) {
    *err = ChainFailure(target, at, problem);
    return false;
  };
  ChainBack chain;
  bool checked = false;
  const auto held = [&](long at) { return FromCache(cache, at, &chain.content, &checked); };
  const auto hash_of = [&](long at) { return at == number ? target.hash : std::string(); };
  if (!WalkBack(folder, target, held, hash_of, &chain, err)) return false;
  if (chain.whole) {
    checked = chain.base == number;
    if (!chain.patched.empty()) ToCache(cache, chain.base, chain.content);
  }
  std::string content = std::move(chain.content);
  for (size_t i = chain.patched.size(); i-- > 0;) {
    const auto [n, n_size] = chain.patched[i];
    const std::string name = PatchName(Named(file, n));
    std::string patch, older, reason;
    if (!ReadVersionFile(folder, name, &patch, &reason, static_cast<long>(MostPatchBytes(n_size))))
      return fail(n, "cannot be read: " + reason);
    if (!ApplyPatch(patch, content, &older, &reason)) return fail(n, Damaged(name, reason));
    content = std::move(older);
    checked = false;
    if (n != number) ToCache(cache, n, content);
  }
  std::string problem;
  if (!checked && !VersionHolds(content, target, &problem)) {
    const HistoryEvent e = Named(file, number);
    return fail(number, Damaged(IsInFolder(folder, VersionName(e)) ? VersionName(e) : PatchName(e), problem));
  }
  ToCache(cache, number, content, true);
  *bytes = std::move(content);
  return true;
}

/// Whether the version of e is there whole, a regular file of its length.
bool WholeThere(int folder, const HistoryEvent& e) {
  struct stat st;
  return ::fstatat(folder, VersionName(e).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_size == e.size;
}

/// Stores every kept version but the newest of each file as a patch against
/// the next newer version that can be rebuilt; a version already a patch,
/// or that cannot be read, stays as it is. Only for events that stand: the
/// newest must have been settled (its write has happened, or Settle found
/// it did), as a version made a base is never taken back. Whatever fails
/// leaves that version whole, as readable as before. A whole version made a
/// patch is removed only once the one below it has been made a patch too.
void Compact(int folder, const std::vector<HistoryEvent>& events) {
  std::map<std::string, std::vector<const HistoryEvent*>> files;
  for (const HistoryEvent& e : events)
    if (e.size >= 0 && !e.missing) files[e.file].push_back(&e);
  for (const auto& [file, kept] : files) {
    const size_t top = kept.size();
    size_t lowest = top;  // the oldest version still whole below the newest
    for (size_t k = 0; k + 1 < top && lowest == top; ++k)
      if (IsInFolder(folder, VersionName(*kept[k]))) lowest = k;
    if (lowest == top) continue;
    // The base for the next older version: kept whole in its file, or the
    // bytes rebuilt from its patch.
    const HistoryEvent* base = nullptr;
    bool base_whole = false;
    std::string base_bytes, err;
    std::string done;  // a whole file made a patch, removed once it served as a base
    VersionCache cache;
    cache.most = 1;
    for (size_t k = top; k-- > lowest;) {
      const HistoryEvent& e = *kept[k];
      const bool whole = WholeThere(folder, e);
      // A patch left beside its whole version by a kill is made again from
      // the whole one, when that is sound.
      if (base && whole && IsInFolder(folder, PatchName(e))) {
        std::string bytes, problem;
        if (ReadVersionFile(folder, VersionName(e), &bytes, &err) && VersionHolds(bytes, e, &problem))
          fileCalls.unlinkat(folder, PatchName(e).c_str(), 0);
      }
      if (base && whole && e.size <= kMaxPatchedSize && base->size <= kMaxPatchedSize) {
        PatchHead head;
        std::string older_rest, newer_rest, bytes, patch;
        bool made = false;
        if (base_whole) {
          made = DiffVersionFiles(folder, VersionName(e), e.size, VersionName(*base), base->size, &head,
                                  &older_rest, &newer_rest, &err);
          head.base = base->number;
          made = made && MakePatch(head, older_rest, newer_rest, &patch, &err);
        } else {
          made = ReadVersionFile(folder, VersionName(e), &bytes, &err) &&
                 static_cast<long>(bytes.size()) == e.size && MakePatch(bytes, base_bytes, base->number, &patch, &err);
        }
        if (made && WriteVersionFile(folder, PatchName(e), patch, &err)) {
          if (!done.empty()) fileCalls.unlinkat(folder, done.c_str(), 0);
          done = VersionName(e);
        }
      }
      // This version is the base of the next: whole when its file is, else rebuilt.
      if (whole) {
        base = &e;
        base_whole = true;
        cache.recent.clear();
        continue;
      }
      // A patch (or a version that cannot be read): rebuilt, from the base
      // at hand when it was made against that one.
      if (base && base_whole &&
          (!ReadVersionFile(folder, VersionName(*base), &base_bytes, &err) ||
           static_cast<long>(base_bytes.size()) != base->size))
        base = nullptr;
      if (base) ToCache(&cache, base->number, base_bytes);
      std::string bytes;
      if (!Rebuild(folder, e, &cache, &bytes, &err)) continue;  // no base
      base = &e;
      base_whole = false;
      base_bytes = std::move(bytes);
    }
    if (!done.empty()) fileCalls.unlinkat(folder, done.c_str(), 0);
  }
}

/// Before the version of `gone` is removed: any patch made against it is
/// rebuilt and kept whole again, so no version is left without its base.
/// Versions in `going` are passed by: they go as well.
void KeepWholeWhatNeeds(int folder, const std::vector<HistoryEvent>& events, const HistoryEvent& gone,
                        const std::set<long>& going = {}) {
  for (const HistoryEvent& e : events) {
    if (e.file != gone.file || e.size < 0 || e.missing || e.number >= gone.number || going.count(e.number))
      continue;
    std::string start, bytes, err;
    PatchHead head;
    if (IsInFolder(folder, VersionName(e)) ||
        !ReadVersionFile(folder, PatchName(e), &start, &err, static_cast<long>(kPatchHeadSize)) ||
        !ReadPatchHead(start, &head) || head.base != gone.number)
      continue;
    if (Rebuild(folder, e, nullptr, &bytes, &err) &&
        WriteVersionFile(folder, VersionName(e), bytes, &err))
      fileCalls.unlinkat(folder, PatchName(e).c_str(), 0);
  }
}

/// Removes the files of a version, whole and patch.
void RemoveVersion(int folder, const HistoryEvent& e) {
  fileCalls.unlinkat(folder, VersionName(e).c_str(), 0);
  fileCalls.unlinkat(folder, PatchName(e).c_str(), 0);
}

/// Removes the files of the folder that no journal line names and that a
/// kill left behind: a temporary file, a version kept before its line was
/// written or whose line was pruned (numbered below the newest line, so no
/// write in progress owns it). A version that a patch still named in the
/// journal is made against stays: the patch is rebuilt from it (a journal
/// that lost lines leaves such versions).
void RemoveStrays(int folder, const std::vector<HistoryEvent>& events) {
  if (events.empty()) return;
  const long newest = events.back().number;
  std::set<long> named;
  for (const HistoryEvent& e : events) named.insert(e.number);
  std::vector<std::string> names, strays;
  if (!ListFolder(folder, &names)) return;
  for (const std::string& name : names) {
    const long n = NumberOfName(name);
    if (n <= 0 || n > newest) continue;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
      fileCalls.unlinkat(folder, name.c_str(), 0);
    else if (n < newest && !named.count(n))
      strays.push_back(name);
  }
  if (strays.empty()) return;
  std::set<long> bases;
  for (const HistoryEvent& e : events) {
    std::string start, err;
    PatchHead head;
    if (e.size >= 0 && !e.missing &&
        ReadVersionFile(folder, PatchName(e), &start, &err, static_cast<long>(kPatchHeadSize)) &&
        ReadPatchHead(start, &head))
      bases.insert(head.base);
  }
  for (const std::string& name : strays)
    if (!bases.count(NumberOfName(name))) fileCalls.unlinkat(folder, name.c_str(), 0);
}

/// Undo and redo put back a version; every other event is a change of the
/// file (a restore too), which the bound on versions counts.
bool IsPutBack(const HistoryEvent& e) { return e.kind == HistoryKind::kUndo || e.kind == HistoryKind::kRedo; }

/// Why undo stops at the newest change of a file whose older versions went.
std::string CutReason() {
  return "the versions before it were removed: the history keeps the last " +
         std::to_string(kMaxVersionsPerFile) + " changes of each file";
}

/// Keeps the history of file within bounds: the versions of its last
/// kMaxVersionsPerFile changes, and of the undos and redos those that a
/// change still in reach needs (an undo that redo can take back, or that
/// marks a change as undone) and at most as many others, the newest. Where
/// changes are cut off, the newest one removed stays in the journal as a
/// change whose version was not kept, so that undo stops there and says
/// why. The journal is rewritten before any file goes, so that every line
/// names a version that is there at every instant.
void Prune(int folder, std::vector<HistoryEvent>& events, const std::string& file) {
  std::vector<HistoryEvent> replayed = events;
  std::vector<size_t> undo_stack, redo_stack;
  Replay(replayed, &undo_stack, &redo_stack);
  std::set<long> on_redo, drop, redone, present;
  for (size_t i : redo_stack) on_redo.insert(events[i].number);
  for (const HistoryEvent& e : events) {
    present.insert(e.number);
    if (e.kind == HistoryKind::kRedo) redone.insert(e.ref);
  }
  long cut = 0, changes = 0;
  for (size_t i = events.size(); i-- > 0;) {
    const HistoryEvent& e = events[i];
    if (e.file != file || IsPutBack(e)) continue;
    if (cut != 0) drop.insert(e.number);
    else if (e.size >= 0 && ++changes > kMaxVersionsPerFile) cut = e.number;
  }
  long others = 0;
  for (size_t i = events.size(); i-- > 0;) {
    const HistoryEvent& e = events[i];
    if (e.file != file || e.kind != HistoryKind::kUndo) continue;
    const bool change_kept = present.count(e.ref) && !drop.count(e.ref);
    if (on_redo.count(e.number) || (!redone.count(e.number) && change_kept)) continue;
    auto redo = std::find_if(events.begin(), events.end(), [&](const HistoryEvent& r) {
      return r.kind == HistoryKind::kRedo && r.ref == e.number;
    });
    others += redo == events.end() ? 1 : 2;
    if (others <= kMaxVersionsPerFile) continue;
    drop.insert(e.number);
    if (redo != events.end()) drop.insert(redo->number);
  }
  for (size_t i = events.size(); i-- > 0;) {
    const HistoryEvent& e = events[i];
    if (e.file == file && e.kind == HistoryKind::kRedo && !present.count(e.ref) && ++others > kMaxVersionsPerFile)
      drop.insert(e.number);
  }
  if (drop.empty() && cut == 0) return RemoveStrays(folder, events);
  std::set<long> going = drop;
  if (cut != 0) going.insert(cut);
  for (const HistoryEvent& e : events)
    if (going.count(e.number) && e.size >= 0 && !e.missing) KeepWholeWhatNeeds(folder, events, e, going);
  std::vector<HistoryEvent> rest, removed;
  for (const HistoryEvent& e : events) {
    if (!going.count(e.number)) {
      rest.push_back(e);
      continue;
    }
    removed.push_back(e);
    if (e.number != cut) continue;
    HistoryEvent marker = e;
    marker.kind = HistoryKind::kLost;
    marker.ref = 0;
    marker.size = -1;
    marker.hash.clear();
    marker.missing = false;
    marker.reason = CutReason();
    rest.push_back(marker);
  }
  std::string err;
  if (!RewriteJournal(folder, rest, &err)) return;  // the longer journal stays, still true
  events = std::move(rest);
  for (const HistoryEvent& e : removed)
    if (e.size >= 0) RemoveVersion(folder, e);
  RemoveStrays(folder, events);
}

/// Takes the newest event out of the journal and removes its version. When
/// the journal cannot be rewritten, the event stays in events as it stays
/// in the journal, so that no number of the journal is handed out again,
/// and false is returned.
bool DropNewest(int folder, std::vector<HistoryEvent>& events, bool rewrite) {
  const HistoryEvent e = events.back();
  events.pop_back();
  if (!rewrite) return true;
  std::string err;
  if (!RewriteJournal(folder, events, &err)) {
    events.push_back(e);
    return false;
  }
  if (e.size < 0 || e.missing) return true;
  KeepWholeWhatNeeds(folder, events, e);
  RemoveVersion(folder, e);
  return true;
}

/// Takes back the newest event, whose line AppendJournal ended at end, after
/// the write it was noted for failed: by rewriting the journal, else (a full
/// disk refuses the rewrite) by cutting its line off, which needs no room.
void TakeBackNewest(int folder, std::vector<HistoryEvent>& events, long end) {
  const HistoryEvent e = events.back();
  DropNewest(folder, events, true);
  std::string err;
  if (events.empty() || events.back().number != e.number || end < 0 || !CutJournal(folder, e, end, &err))
    return;
  events.pop_back();
  if (e.size < 0 || e.missing) return;
  KeepWholeWhatNeeds(folder, events, e);
  RemoveVersion(folder, e);
}

/// The bytes an undo, redo or restore event was to put back; missing when
/// that was the file's absence.
bool SourceBytes(const std::string& data_dir, const std::vector<HistoryEvent>& events,
                 const HistoryEvent& e, std::string* bytes, bool* missing) {
  for (const HistoryEvent& from : events) {
    if (from.number != e.ref) continue;
    std::string err;
    *missing = from.missing;
    return ReadVersion(data_dir, from, bytes, &err);
  }
  return false;
}

/// Takes back the newest event when what it stands for never happened: an
/// undo, redo or restore noted before its replace, or a change kept before
/// its write, that the program did not live to make. Its file is then still
/// the very file the event kept, or a file with the kept bytes (for a
/// put-back, and not those it was to put back), or still not there when
/// the event kept its absence. The journal is rewritten when rewrite is
/// set; else only events changes. False when the newest event never
/// happened but its line could not be taken out, so it stays in events.
bool Settle(const std::string& data_dir, int folder, std::vector<HistoryEvent>& events, bool rewrite) {
  if (events.empty()) return true;
  const HistoryEvent& e = events.back();
  if (e.size < 0) return true;
  const bool put_back = IsPutBack(e) || e.kind == HistoryKind::kRestore;
  std::string path;
  try {
    path = ResolvePath(data_dir, e.file);
  } catch (...) {
    return true;
  }
  struct stat live;
  const bool there = ::stat(path.c_str(), &live) == 0;
  if (!there && errno != ENOENT) return true;
  std::string source, bytes, err;
  bool source_missing = false;
  if (e.missing) {
    if (there) return true;
    // Both absent: a put-back of an absence onto an absence changed nothing and stands.
    if (put_back && SourceBytes(data_dir, events, e, &source, &source_missing) && source_missing) return true;
    return DropNewest(folder, events, rewrite);
  }
  // Cheap first: the very file kept is still the live one (no bytes read).
  struct stat version;
  if (::fstatat(folder, VersionName(e).c_str(), &version, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (there && version.st_dev == live.st_dev && version.st_ino == live.st_ino)
    return DropNewest(folder, events, rewrite);
  // A copy: the kept bytes still live (a write in place never made).
  if (CompareWithVersion(folder, VersionName(e), path) != Sameness::kSameBytes) return true;
  if (!put_back) return DropNewest(folder, events, rewrite);
  if (!SourceBytes(data_dir, events, e, &source, &source_missing)) return true;
  if (source_missing) return !there || DropNewest(folder, events, rewrite);
  return !ReadLiveFile(path, &bytes, &err) || bytes == source || DropNewest(folder, events, rewrite);
}

/// Notes in the journal that a change of file went on without its version.
void NoteLost(int folder, const std::string& file, const std::string& reason) {
  std::vector<HistoryEvent> events;
  bool newline = true;
  std::string err;
  if (!ReadJournal(folder, &events, &newline, &err)) return;
  HistoryEvent e;
  if (!NextNumber(folder, events, &e.number, &err)) {
    // A lost change keeps no file that a number could be used twice for, so
    // the journal's own numbers serve when the folder cannot be listed.
    const long last = events.empty() ? 0 : events.back().number;
    if (last >= kMaxEventNumber) return;
    e.number = last + 1;
  }
  e.time = Now();
  e.kind = HistoryKind::kLost;
  e.file = file;
  e.reason = reason.empty() ? "unknown failure" : reason;
  AppendJournal(folder, e, newline, &err);
}

/// The same when the folder could not be opened to keep the version: it is
/// opened once more only to note the loss, never made (with no folder there
/// is no history that undo could go back through), and checked as before.
void NoteLostIn(const std::string& data_dir, const std::string& file, const std::string& reason) {
  std::string err;
  UniqueFd folder(OpenHistoryFolder(data_dir, false, &err));
  if (folder.fd >= 0) NoteLost(folder.fd, file, reason);
}

/// What keeping a version before a write came to.
struct Kept {
  long number = 0;   // the event it made, 0 when none was needed or made
  long journalEnd = -1;  // the journal's length just after that event's line
  std::string lost;  // why no version could be kept; empty when one was (or none was needed)
  bool settled = false;              // events holds the journal as it now stands, settled
  std::vector<HistoryEvent> events;  // when settled, for the pruning and compaction after the write
};

/// Whether the file was there before the write.
enum class Before { kThere, kMissing };

/// Keeps the file at path as the version before a change by the program
/// (its absence when it is missing), unless the newest version of the file
/// already holds it.
Kept KeepChange(const std::string& data_dir, const std::string& file, const std::string& path,
                WriteWay way, Before before, HistoryKind kind) {
  Kept kept;
  UniqueFd folder(OpenHistoryFolder(data_dir, true, &kept.lost));
  // The run date of a start notes no lost change: undo passes it by anyway.
  if (folder.fd < 0) {
    if (kind != HistoryKind::kStartUp) NoteLostIn(data_dir, file, kept.lost);
    return kept;
  }
  auto lose = [&](const std::string& reason) {
    kept.lost = reason.empty() ? "unknown failure" : reason;
    if (kind != HistoryKind::kStartUp) NoteLost(folder.fd, file, kept.lost);
    return kept;
  };
  try {
    std::vector<HistoryEvent> events;
    bool newline = true;
    std::string err;
    if (!ReadJournal(folder.fd, &events, &newline, &err)) return lose(err);
    // An event left unsettled never happened: no version it kept stands for
    // the file as it is, so a version of its own is kept.
    const bool settled = Settle(data_dir, folder.fd, events, true);
    auto newest = settled ? std::find_if(events.rbegin(), events.rend(),
                                         [&](const HistoryEvent& e) { return e.file == file && e.size >= 0; })
                          : events.rend();
    // The journal read here serves the pruning and compaction after the
    // write as well: the write changes no event, and the newest one is
    // settled already.
    auto standing = [&]() {
      kept.settled = true;
      kept.events = std::move(events);
      return kept;
    };
    if (newest != events.rend() && newest->missing) {
      if (before == Before::kMissing) return standing();
    } else if (newest != events.rend() && before == Before::kThere) {
      const std::string name = VersionName(*newest);
      switch (CompareWithVersion(folder.fd, name, path)) {
        case Sameness::kSameBytes: return standing();
        case Sameness::kSameFile:
          // The very file kept before a replace that never happened; about
          // to be written in place, the link is replaced by a copy of the
          // same bytes, so the version does not change with the file.
          if (way == WriteWay::kInPlace &&
              !StoreVersion(folder.fd, name, path, way, Existing::kReplace, &newest->size, &newest->hash, &err))
            break;
          return standing();
        case Sameness::kDifferent: break;
      }
    }
    HistoryEvent e;
    if (!NextNumber(folder.fd, events, &e.number, &err)) return lose(err);
    e.time = Now();
    e.kind = kind;
    e.file = file;
    if (before == Before::kMissing) {
      e.size = 0;
      e.missing = true;
    } else if (!StoreVersion(folder.fd, VersionName(e), path, way, Existing::kRefuse, &e.size, &e.hash, &err)) {
      return lose(err);
    }
    if (!AppendJournal(folder.fd, e, newline, &err, &kept.journalEnd)) {
      if (!e.missing) fileCalls.unlinkat(folder.fd, VersionName(e).c_str(), 0);
      return lose(err);
    }
    events.push_back(e);
    kept.number = e.number;
    return standing();
  } catch (const std::exception& x) {
    return lose(x.what());
  } catch (...) {
    return lose("unknown failure");
  }
}

/// Keeps file_name before bytes replace it whole (offset -1) or are written
/// in place at offset, unless the write would not change it; a file not
/// there yet is kept as its absence, so that undo removes it again.
Kept KeepBefore(const std::string& data_dir, const std::string& file_name, std::string_view bytes,
                long offset, WriteWay way, HistoryKind kind) {
  const std::string file = HistoryName(file_name);
  if (file.empty()) return {};
  std::string lost;
  try {
    const std::string path = ResolvePath(data_dir, file_name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return {};  // the write itself will tell
      return KeepChange(data_dir, file, path, way, Before::kMissing, kind);
    }
    if (FileHolds(path, bytes, offset)) return {};    // a write that changes nothing
    return KeepChange(data_dir, file, path, way, Before::kThere, kind);
  } catch (const std::exception& x) {
    lost = x.what();
  } catch (...) {
    lost = "unknown failure";
  }
  // The write goes on; undo is to stop at it.
  try {
    if (kind != HistoryKind::kStartUp) NoteLostIn(data_dir, file, lost);
  } catch (...) {
    // Out of memory: only the warning tells.
  }
  Kept kept;
  kept.lost = lost.empty() ? "unknown failure" : lost;
  return kept;
}

/// After the write that event `number` was kept for has failed: the event
/// is taken back when its file is still what the version holds (or still
/// not there), so the history shows no change that did not happen. A write
/// that changed part of the file before it failed keeps its event, the way
/// back to before.
void ForgetFailedChange(const std::string& data_dir, const std::string& file_name, const Kept& kept) {
  const long number = kept.number;
  if (number == 0) return;
  try {
    std::string err;
    UniqueFd folder(OpenHistoryFolder(data_dir, false, &err));
    std::vector<HistoryEvent> events;
    bool newline = true;
    if (folder.fd < 0 || !ReadJournal(folder.fd, &events, &newline, &err)) return;
    if (events.empty() || events.back().number != number) return;
    const std::string path = ResolvePath(data_dir, file_name);
    struct stat st;
    const bool unchanged = events.back().missing
                               ? ::lstat(path.c_str(), &st) != 0 && errno == ENOENT
                               : CompareWithVersion(folder.fd, VersionName(events.back()), path) != Sameness::kDifferent;
    if (unchanged) TakeBackNewest(folder.fd, events, kept.journalEnd);
  } catch (...) {
    // The history stays as it is; the failed write is what gets reported.
  }
}

/// After a write of file_name has happened: the history of the file is kept
/// within bounds and the versions are stored compactly. The write's own
/// event stands now; when keeping left no settled journal behind, it is
/// read and its newest event settled first. It never makes the write fail;
/// a version not made a patch stays whole until the next write.
void CompactAfter(const std::string& data_dir, const std::string& file_name, Kept& kept) {
  const std::string file = HistoryName(file_name);
  if (file.empty()) return;
  try {
    std::string err;
    UniqueFd folder(OpenHistoryFolder(data_dir, false, &err));
    if (folder.fd < 0) return;
    std::vector<HistoryEvent>& events = kept.events;
    if (!kept.settled) {
      bool newline = true;
      if (!ReadJournal(folder.fd, &events, &newline, &err)) return;
      Settle(data_dir, folder.fd, events, true);
    }
    if (kept.number != 0) Prune(folder.fd, events, file);
    Compact(folder.fd, events);
  } catch (...) {
    // Out of memory: the versions stay whole until the next write.
  }
}

/// The first reason of the run why a version could not be kept, for the
/// user to be told.
void NoteWarning(Program& p, const std::string& file_name, const std::string& lost) {
  if (lost.empty() || !p.history_warning.empty()) return;
  p.history_warning = "no earlier version of " + HistoryName(file_name) + " could be kept (" + lost +
                      "); undo cannot take this change back";
}

/// Refuses a file that cannot be written, as a write in place would: a
/// replace by rename would otherwise go through a read-only file.
bool Writable(const std::string& path, std::string* reason) {
  std::string why;
  const UniqueFd f(OpenRegularFile(AT_FDCWD, path, O_WRONLY, &why));
  if (f.fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return true;  // the replace will tell
  *reason = why;
  return false;
}

/// Removes a file that an event put back as not there.
void RemoveLive(const std::string& data_dir, const std::string& file_name) {
  DeleteFile(data_dir, file_name);
  UniqueFd dir(::open(data_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd >= 0) fileCalls.fsync(dir.fd);  // the removal has happened; nothing more to make durable
}

/// Puts back the version kept by events[source] as its file, after keeping
/// the file's current content as the new event of the given kind. The event
/// is in the journal before the file is replaced; a replace that fails
/// takes it out again, and one that never happens (a kill) is taken out by
/// Settle the next time.
bool PutBack(const std::string& data_dir, int folder, std::vector<HistoryEvent>& events,
             bool newline, size_t source, HistoryKind kind, HistoryEvent* made, std::string* err) {
  const HistoryEvent from = events[source];
  std::string bytes;
  if (!ReadVersion(data_dir, from, &bytes, err)) return false;
  const std::string path = ResolvePath(data_dir, from.file);
  std::string reason;
  if (!Writable(path, &reason)) {
    *err = std::string(FileError(from.file, reason).what()) + "; nothing was changed";
    return false;
  }
  HistoryEvent e;
  if (!NextNumber(folder, events, &e.number, err)) return false;
  e.time = Now();
  e.kind = kind;
  e.ref = from.number;
  e.file = from.file;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
    e.size = 0;
    e.missing = true;
  } else if (!StoreVersion(folder, VersionName(e), path, WriteWay::kReplaceWhole, Existing::kRefuse, &e.size,
                           &e.hash, err)) {
    *err = "the current " + e.file + " could not be kept, so nothing was changed: " + *err;
    return false;
  }
  long end = -1;
  if (!AppendJournal(folder, e, newline, err, &end)) {
    if (!e.missing) fileCalls.unlinkat(folder, VersionName(e).c_str(), 0);
    *err = "the history could not note the " + std::string(kind == HistoryKind::kRedo ? "redo" : "undo") +
           ", so nothing was changed: " + *err;
    return false;
  }
  events.push_back(e);
  try {
    if (from.missing)
      RemoveLive(data_dir, e.file);
    else
      ReplaceWholeFile(data_dir, kUndoTemp, e.file, bytes);
  } catch (const FileError& x) {
    TakeBackNewest(folder, events, end);
    *err = x.what();
    return false;
  }
  Prune(folder, events, e.file);
  Compact(folder, events);
  *made = e;
  return true;
}

/// Opens an existing history for undo, redo or restore.
bool OpenForChange(const std::string& data_dir, UniqueFd* folder, std::vector<HistoryEvent>* events,
                   bool* newline, std::string* err) {
  folder->fd = OpenHistoryFolder(data_dir, false, err);
  if (folder->fd < 0) {
    if (err->empty()) *err = "no history in this directory yet";
    return false;
  }
  if (!ReadJournal(folder->fd, events, newline, err)) return false;
  Settle(data_dir, folder->fd, *events, true);
  return true;
}

/// False, with err, when event kept no version of its file.
bool KeptAVersion(const HistoryEvent& event, std::string* err) {
  if (event.size >= 0) return true;
  *err = "#" + std::to_string(event.number) + " kept no version of " + event.file;
  return false;
}

/// Opens the history folder into folder, unless it is open already, to
/// read event's version from; false, with err naming that version.
bool OpenToRead(const std::string& data_dir, const HistoryEvent& event, UniqueFd* folder, std::string* err) {
  if (folder->fd >= 0) return true;
  std::string why;
  folder->fd = OpenHistoryFolder(data_dir, false, &why);
  if (folder->fd >= 0) return true;
  *err = Which(event.file, event.number) + " cannot be read: " + (why.empty() ? "no history folder" : why);
  return false;
}

/// The next event of events[index]'s file, left nullptr when there is none
/// (the file as it is now follows); false, with err, when that event kept
/// no version.
bool NextOfFile(const std::vector<HistoryEvent>& events, size_t index, const HistoryEvent** next,
                std::string* err) {
  *next = nullptr;
  for (size_t i = index + 1; i < events.size(); ++i) {
    if (events[i].file != events[index].file) continue;
    if (events[i].size < 0) {
      *err = "not known: the next change of " + events[i].file + " kept no version";
      return false;
    }
    *next = &events[i];
    return true;
  }
  return true;
}

}  // namespace

void ReplaceKeepingHistory(Program& p, const std::string& temp_name, const std::string& file_name,
                           std::string_view bytes) {
  std::string refusal;
  if (!HistoryName(file_name).empty() && !Writable(ResolvePath(p.data_dir, file_name), &refusal))
    throw FileError(file_name, refusal);
  Kept kept = KeepBefore(p.data_dir, file_name, bytes, -1, WriteWay::kReplaceWhole, HistoryKind::kChange);
  NoteWarning(p, file_name, kept.lost);
  try {
    if (!ReplaceWholeFile(p.data_dir, temp_name, file_name, bytes) && p.history_warning.empty())
      p.history_warning = file_name + " is replaced, but its directory could not be flushed (" + std::strerror(errno) +
                          "): a crash before the system writes it may still bring the old file back";
  } catch (...) {
    ForgetFailedChange(p.data_dir, file_name, kept);
    throw;
  }
  CompactAfter(p.data_dir, file_name, kept);
}

void WriteRecordKeepingHistory(Program& p, const std::string& file_name, int len, long n,
                               const void* data, HistoryKind kind) {
  Kept kept = KeepBefore(p.data_dir, file_name,
                         std::string_view(static_cast<const char*>(data), static_cast<size_t>(len)),
                         (n - 1) * len, WriteWay::kInPlace, kind);
  NoteWarning(p, file_name, kept.lost);
  try {
    WriteRecord(p.data_dir, file_name, len, n, data);
  } catch (...) {
    ForgetFailedChange(p.data_dir, file_name, kept);
    throw;
  }
  CompactAfter(p.data_dir, file_name, kept);
}

bool ReadHistory(const std::string& data_dir, std::vector<HistoryEvent>* events, std::string* err) {
  events->clear();
  UniqueFd folder(OpenHistoryFolder(data_dir, false, err));
  if (folder.fd < 0) return err->empty();
  bool newline = true;
  if (!ReadJournal(folder.fd, events, &newline, err)) return false;
  Settle(data_dir, folder.fd, *events, false);
  Replay(*events, nullptr, nullptr);
  return true;
}

bool ReadVersion(const std::string& data_dir, const HistoryEvent& event, std::string* bytes,
                 std::string* err, VersionCache* cache) {
  if (!KeptAVersion(event, err)) return false;
  if (event.missing) {
    bytes->clear();
    return true;
  }
  bool checked = false;
  if (FromCache(cache, event.number, bytes, &checked) && checked) return true;
  UniqueFd folder;
  if (!OpenToRead(data_dir, event, &folder, err)) return false;
  return Rebuild(folder.fd, event, cache, bytes, err);
}

bool ReadVersionAfter(const std::string& data_dir, const std::vector<HistoryEvent>& events,
                      size_t index, std::string* bytes, std::string* err, VersionCache* cache) {
  const HistoryEvent* next = nullptr;
  if (!NextOfFile(events, index, &next, err)) return false;
  if (next) return ReadVersion(data_dir, *next, bytes, err, cache);
  return ReadLiveFile(ResolvePath(data_dir, events[index].file), bytes, err);
}

namespace {

/// Keeps bytes for the pieces that point into them; a deque never moves
/// what it holds.
std::string_view Keep(VersionCache* cache, std::string bytes) {
  cache->sources.push_back(std::move(bytes));
  return cache->sources.back();
}

/// Appends the bytes of from between at and at + length to to, as pieces,
/// a piece joined to the one before it where its bytes follow on.
void AppendPieces(const VersionPieces& from, size_t at, size_t length, VersionPieces* to) {
  to->size += length;
  for (std::string_view piece : from.pieces) {
    if (length == 0) break;
    if (at >= piece.size()) {
      at -= piece.size();
      continue;
    }
    const std::string_view take = piece.substr(at, std::min(length, piece.size() - at));
    at = 0;
    length -= take.size();
    std::string_view* last = to->pieces.empty() ? nullptr : &to->pieces.back();
    if (last && last->data() + last->size() == take.data())
      *last = std::string_view(last->data(), last->size() + take.size());
    else
      to->pieces.push_back(take);
  }
}

void AppendBytes(std::string_view bytes, VersionPieces* to) {
  VersionPieces one;
  one.pieces.push_back(bytes);
  one.size = bytes.size();
  AppendPieces(one, 0, bytes.size(), to);
}

std::string BytesBetween(const VersionPieces& v, size_t at, size_t length) {
  VersionPieces part;
  AppendPieces(v, at, length, &part);
  std::string bytes;
  bytes.reserve(length);
  for (std::string_view piece : part.pieces) bytes.append(piece);
  return bytes;
}

/// Bytes x and y (of at least n each) share at their start, at most n.
size_t SameFromStart(const char* x, const char* y, size_t n) {
  constexpr size_t kStep = 4096;
  size_t same = 0;
  while (same + kStep <= n && std::memcmp(x + same, y + same, kStep) == 0) same += kStep;
  while (same < n && x[same] == y[same]) ++same;
  return same;
}

/// Bytes that end at x and at y share before their ends, at most n.
size_t SameFromEnd(const char* x, const char* y, size_t n) {
  constexpr size_t kStep = 4096;
  size_t same = 0;
  while (same + kStep <= n && std::memcmp(x - same - kStep, y - same - kStep, kStep) == 0) same += kStep;
  while (same < n && x[-1 - static_cast<long>(same)] == y[-1 - static_cast<long>(same)]) ++same;
  return same;
}

/// Bytes a and b share at their start. Pieces at the same address hold the
/// same bytes and are passed over unread.
size_t SharedHead(const VersionPieces& a, const VersionPieces& b) {
  size_t i = 0, j = 0, at_i = 0, at_j = 0, shared = 0;
  while (i < a.pieces.size() && j < b.pieces.size()) {
    const char* x = a.pieces[i].data() + at_i;
    const char* y = b.pieces[j].data() + at_j;
    const size_t n = std::min(a.pieces[i].size() - at_i, b.pieces[j].size() - at_j);
    const size_t same = x == y ? n : SameFromStart(x, y, n);
    shared += same;
    if (same < n) break;
    if ((at_i += n) == a.pieces[i].size()) ++i, at_i = 0;
    if ((at_j += n) == b.pieces[j].size()) ++j, at_j = 0;
  }
  return shared;
}

/// Bytes a and b share at their end, at most most of them.
size_t SharedTail(const VersionPieces& a, const VersionPieces& b, size_t most) {
  size_t i = a.pieces.size(), j = b.pieces.size(), off_i = 0, off_j = 0, shared = 0;
  while (shared < most && i > 0 && j > 0) {
    const std::string_view& pa = a.pieces[i - 1];
    const std::string_view& pb = b.pieces[j - 1];
    const char* x = pa.data() + pa.size() - off_i;
    const char* y = pb.data() + pb.size() - off_j;
    const size_t n = std::min({pa.size() - off_i, pb.size() - off_j, most - shared});
    const size_t same = x == y ? n : SameFromEnd(x, y, n);
    shared += same;
    if (same < n) break;
    if ((off_i += n) == pa.size()) --i, off_i = 0;
    if ((off_j += n) == pb.size()) --j, off_j = 0;
  }
  return shared;
}

/// How ReadChangedRecords cuts a file the history keeps: into records of a
/// length, into lines (the bank id index, a text), or not at all (the
/// settings, one record).
struct RecordCut {
  size_t length = 0;  // of a record; 0 for lines or none
  bool lines = false;
};

RecordCut RecordCutOf(const std::string& file) {
  if (file == "PERSONAL.DAT") return {};
  if (file == kBankIdIndexFile) return {0, true};
  const std::string end = "CATS.DAT";
  if (file.size() >= end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0)
    return {sizeof(CategoryRecord), false};
  return {sizeof(EntryRecord), false};
}

/// Where the first (or the last) line end of v between at and at + length
/// stands; false when there is none.
bool LineEndIn(const VersionPieces& v, size_t at, size_t length, bool last, size_t* found) {
  VersionPieces part;
  AppendPieces(v, at, length, &part);
  size_t piece_at = 0;
  bool any = false;
  for (std::string_view piece : part.pieces) {
    const void* hit = last ? memrchr(piece.data(), '\n', piece.size()) : std::memchr(piece.data(), '\n', piece.size());
    if (hit) {
      *found = at + piece_at + static_cast<size_t>(static_cast<const char*>(hit) - piece.data());
      any = true;
      if (!last) return true;
    }
    piece_at += piece.size();
  }
  return any;
}

/// The version kept by event target in pieces, as Rebuild reads it, with
/// the same reasons when it cannot be: each patch between it and the
/// nearest version kept whole (or held already) rebuilds only the bytes
/// between its head and tail, from those of its base.
bool HoldVersion(int folder, const std::vector<HistoryEvent>& events, const HistoryEvent& target,
                 VersionCache* cache, const VersionPieces** held, std::string* err) {
  const std::string& file = target.file;
  const long number = target.number;
  auto fail = [&](long at, const std::string& problem) {
    *err = ChainFailure(target, at, problem);
    return false;
  };
  const VersionPieces* base = nullptr;
  const auto in_cache = [&](long at) {
    const auto found = cache->held.find(at);
    if (found == cache->held.end()) return false;
    base = &found->second;
    return true;
  };
  const auto hash_of = [&](long at) {
    std::string hash;
    for (const HistoryEvent& e : events)
      if (e.number == at && e.file == file) hash = e.hash;
    return hash;
  };
  ChainBack chain;
  if (!WalkBack(folder, target, in_cache, hash_of, &chain, err)) return false;
  if (chain.whole) {
    if (chain.base == number) ToCache(cache, chain.base, chain.content, !target.hash.empty());
    VersionPieces whole;
    AppendBytes(Keep(cache, std::move(chain.content)), &whole);
    base = &(cache->held[chain.base] = std::move(whole));
  }
  for (size_t i = chain.patched.size(); i-- > 0;) {
    const auto [n, n_size] = chain.patched[i];
    const std::string name = PatchName(Named(file, n));
    std::string patch, reason, rest;
    if (!ReadVersionFile(folder, name, &patch, &reason, static_cast<long>(MostPatchBytes(n_size))))
      return fail(n, "cannot be read: " + reason);
    PatchHead h;
    if (!ReadPatchHead(patch, &h) || h.size != n_size) return fail(n, Damaged(name, "not a patch of this version"));
    if (static_cast<size_t>(h.base_size) != base->size)
      return fail(n, Damaged(name, "its base has " + std::to_string(base->size) + " bytes, not " +
                                       std::to_string(h.base_size)));
    const size_t head = static_cast<size_t>(h.head), tail = static_cast<size_t>(h.tail);
    const std::string prefix = BytesBetween(*base, head, base->size - head - tail);
    if (!ApplyPatchRest(patch, prefix, &h, &rest, &reason)) return fail(n, Damaged(name, reason));
    VersionPieces version;
    AppendPieces(*base, 0, head, &version);
    AppendBytes(Keep(cache, std::move(rest)), &version);
    AppendPieces(*base, base->size - tail, tail, &version);
    base = &(cache->held[n] = std::move(version));
  }
  *held = base;
  return true;
}

}  // namespace

bool ReadChangedRecords(const std::string& data_dir, const std::vector<HistoryEvent>& events,
                        size_t index, std::string* before, std::string* after, std::string* err,
                        VersionCache* cache) {
  VersionCache own;
  if (!cache) cache = &own;
  const HistoryEvent& e = events[index];
  static const VersionPieces kNothing;
  UniqueFd folder;
  // One side as ReadVersion reads it.
  auto side = [&](const HistoryEvent& v, const VersionPieces** held) {
    if (!KeptAVersion(v, err)) return false;
    if (v.missing) {
      *held = &kNothing;
      return true;
    }
    return OpenToRead(data_dir, v, &folder, err) && HoldVersion(folder.fd, events, v, cache, held, err);
  };
  const VersionPieces *b = nullptr, *a = nullptr;
  if (!side(e, &b)) return false;
  const HistoryEvent* next = nullptr;
  if (!NextOfFile(events, index, &next, err)) return false;
  if (next) {
    if (!side(*next, &a)) return false;
  } else if (const auto found = cache->live.find(e.file); found != cache->live.end()) {
    a = &found->second;
  } else {
    std::string bytes;
    if (!ReadLiveFile(ResolvePath(data_dir, e.file), &bytes, err)) return false;
    VersionPieces live;
    AppendBytes(Keep(cache, std::move(bytes)), &live);
    a = &(cache->live[e.file] = std::move(live));
  }

  // The whole records both share at the start, and at the end where both
  // are whole records long, are left out; of a text, the whole lines both
  // share: a line end both share starts a line on either side.
  const RecordCut shape = RecordCutOf(e.file);
  size_t start = 0, cut = 0;
  if (shape.length > 0 || shape.lines) {
    const size_t head = SharedHead(*b, *a);
    const size_t tail = SharedTail(*b, *a, std::min(b->size, a->size) - head);
    size_t end = 0;
    if (shape.lines) {
      if (LineEndIn(*b, 0, head, true, &end)) start = end + 1;
      if (LineEndIn(*b, b->size - tail, tail, false, &end)) cut = b->size - end - 1;
    } else {
      start = head / shape.length * shape.length;
      if (b->size % shape.length == 0 && a->size % shape.length == 0) cut = tail / shape.length * shape.length;
    }
  }
  *before = BytesBetween(*b, start, b->size - start - cut);
  *after = BytesBetween(*a, start, a->size - start - cut);
  return true;
}

std::vector<std::string> CheckHistory(const std::string& data_dir, const std::string& year) {
  std::vector<std::string> findings;
  std::vector<HistoryEvent> events;
  std::string err;
  if (!ReadHistory(data_dir, &events, &err)) return {"history: " + err};
  // Newest first, so that each version is rebuilt from the one after it.
  VersionCache cache;
  for (size_t i = events.size(); i-- > 0;) {
    const std::string& file = events[i].file;
    if (!year.empty() && file != year + "BKL.DAT" && file != year + "CATS.DAT" && file != "PERSONAL.DAT")
      continue;
    std::string bytes;
    if (events[i].size >= 0 && !ReadVersion(data_dir, events[i], &bytes, &err, &cache))
      findings.push_back("history: " + err + "; it cannot be put back");
  }
  return findings;
}

long NextUndo(const std::vector<HistoryEvent>& events) {
  std::vector<HistoryEvent> copy = events;
  std::vector<size_t> undo;
  Replay(copy, &undo, nullptr);
  return undo.empty() ? 0 : copy[undo.back()].number;
}

long NextRedo(const std::vector<HistoryEvent>& events) {
  std::vector<HistoryEvent> copy = events;
  std::vector<size_t> redo;
  Replay(copy, nullptr, &redo);
  return redo.empty() ? 0 : copy[redo.back()].number;
}

bool UndoLastChange(const std::string& data_dir, HistoryEvent* made, std::string* err) {
  UniqueFd folder;
  std::vector<HistoryEvent> events;
  bool newline = true;
  if (!OpenForChange(data_dir, &folder, &events, &newline, err)) return false;
  std::vector<size_t> undo;
  Replay(events, &undo, nullptr);
  if (undo.empty()) {
    *err = "nothing to undo";
    return false;
  }
  const HistoryEvent& change = events[undo.back()];
  if (change.kind == HistoryKind::kLost) {
    *err = "change #" + std::to_string(change.number) + " of " + change.file + " (" +
           HistoryTime(change.time) + ") cannot be undone: the version before it was not kept (" +
           change.reason + ")";
    return false;
  }
  return PutBack(data_dir, folder.fd, events, newline, undo.back(), HistoryKind::kUndo, made, err);
}

bool RedoLastUndo(const std::string& data_dir, HistoryEvent* made, std::string* err) {
  UniqueFd folder;
  std::vector<HistoryEvent> events;
  bool newline = true;
  if (!OpenForChange(data_dir, &folder, &events, &newline, err)) return false;
  std::vector<size_t> redo;
  Replay(events, nullptr, &redo);
  if (redo.empty()) {
    *err = "nothing to redo";
    return false;
  }
  return PutBack(data_dir, folder.fd, events, newline, redo.back(), HistoryKind::kRedo, made, err);
}

bool RestoreVersion(const std::string& data_dir, long number, HistoryEvent* made, std::string* err) {
  UniqueFd folder;
  std::vector<HistoryEvent> events;
  bool newline = true;
  if (!OpenForChange(data_dir, &folder, &events, &newline, err)) return false;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].number != number) continue;
    if (events[i].size < 0) {
      *err = "#" + std::to_string(number) + " kept no version of " + events[i].file;
      return false;
    }
    return PutBack(data_dir, folder.fd, events, newline, i, HistoryKind::kRestore, made, err);
  }
  *err = "no version #" + std::to_string(number) + " in the history";
  return false;
}
