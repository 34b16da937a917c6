// Telling the program's own files from any other file a typed name may
// lead to: by name in the directories where the program keeps them, and by
// device and inode wherever the name leads.
#include "data/program_files.h"

#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "data/history/history_event.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "platform/printer.h"

namespace {

// The scratch files, whose names go under the scratch path.
const char* const kScratchFiles[] = {kMacroStore,      kCategoryCopy, kIncomeFile,  kExpenseFile,
                                     kReportCategories, kScreenReport, kBrowseStore};

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;
  bool operator==(const FileId& o) const { return known && o.known && dev == o.dev && ino == o.ino; }
};

FileId IdOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

void Split(const std::string& path, std::string* parent, std::string* base) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    *parent = ".";
    *base = path;
  } else {
    *parent = slash == 0 ? "/" : path.substr(0, slash);
    *base = path.substr(slash + 1);
  }
}

// The path a writer ends up at: a last part that is a symbolic link is
// followed, also to a file that does not exist yet (which O_CREAT would make).
std::string FinalPath(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) break;
    const std::string to(target, static_cast<size_t>(n));
    std::string parent, base;
    Split(path, &parent, &base);
    path = to[0] == '/' ? to : parent + "/" + to;
  }
  return path;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && ::strcasecmp(s.c_str() + s.size() - tail.size(), tail.c_str()) == 0;
}

// A name the program gives to a file of its data directory.
bool IsDataDirectoryName(const std::string& name) {
  return !HistoryName(name).empty() ||  // a year file of any year, PERSONAL.DAT
         ::strcasecmp(name.c_str(), kLockFile) == 0 || ::strcasecmp(name.c_str(), kHistoryFolder) == 0 ||
         EndsWithNoCase(name, ".$$$");  // the temporary files
}

// The scratch files' paths, as the program opens them.
std::vector<std::string> ScratchPaths(const Program& p) {
  std::vector<std::string> paths;
  for (const char* name : kScratchFiles) paths.push_back(ResolvePath(p.data_dir, ScratchName(p, name)));
  return paths;
}

// Every file of the program that exists: the data directory's own, the
// scratch files, and the whole history folder, each with its name.
void CollectProgramFiles(const Program& p, std::vector<std::pair<FileId, std::string>>* files) {
  if (DIR* d = ::opendir(p.data_dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (IsDataDirectoryName(name)) files->push_back({IdOf(p.data_dir + "/" + name), name});
    }
    ::closedir(d);
  }
  for (const std::string& path : ScratchPaths(p)) {
    std::string parent, base;
    Split(path, &parent, &base);
    files->push_back({IdOf(path), base});
  }
  const std::string history = p.data_dir + "/" + kHistoryFolder;
  struct stat st;
  if (::lstat(history.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if (DIR* d = ::opendir(history.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      files->push_back({IdOf(history + "/" + name), std::string(kHistoryFolder) + "/" + name});
    }
    ::closedir(d);
  }
}

}  // namespace

bool IsProgramFile(const Program& p, const std::string& path, std::string* why) {
  const std::string final_path = FinalPath(path);
  std::string parent, base;
  Split(final_path, &parent, &base);
  char real[PATH_MAX];
  // A directory that does not exist holds no file of the program; writing
  // there fails on its own.
  if (::realpath(parent.c_str(), real) == nullptr) return false;
  const std::string folder = real;
  const FileId folder_id = IdOf(folder);

  if (folder_id == IdOf(p.data_dir) && IsDataDirectoryName(base)) {
    *why = "is a file of the program";
    return true;
  }
  for (const std::string& scratch : ScratchPaths(p)) {
    std::string scratch_parent, scratch_base;
    Split(scratch, &scratch_parent, &scratch_base);
    if (::strcasecmp(base.c_str(), scratch_base.c_str()) == 0 && folder_id == IdOf(scratch_parent)) {
      *why = "is a file of the program";
      return true;
    }
  }
  // Inside the history folder, at any depth.
  const FileId history = IdOf(p.data_dir + "/" + kHistoryFolder);
  for (std::string up = folder;;) {
    if (IdOf(up) == history) {
      *why = "is in the program's history folder";
      return true;
    }
    if (up == "/") break;
    std::string above, ignored;
    Split(up, &above, &ignored);
    up = above;
  }
  // The same file under another name: a hard link, or a path through links.
  const FileId target = IdOf(final_path);
  if (!target.known) return false;
  std::vector<std::pair<FileId, std::string>> files;
  CollectProgramFiles(p, &files);
  for (const auto& [id, name] : files) {
    if (id == target) {
      *why = "is the program's file " + name;
      return true;
    }
  }
  return false;
}

bool PortWritesProgramFile(const Program& p, int port, std::string* err) {
  const std::string target = PortTarget(port);
  if (target.empty() || target[0] == '|') return false;
  std::string why;
  if (!IsProgramFile(p, target, &why)) return false;
  *err = "LPT" + std::to_string(port) + ": " + target + " " + why;
  return true;
}

bool IsScratchFile(const Program& p, const std::string& file) {
  for (const char* name : kScratchFiles)
    if (file == ScratchName(p, name)) return true;
  return false;
}
