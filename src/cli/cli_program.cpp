// The commands' program: the directory they work on and the settings as read.
#include "cli/cli_program.h"

#include <sys/stat.h>

#include <cstring>

#include "cli/cli_error.h"
#include "data/settings.h"
#include "platform/files.h"

void RequireDirectory(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) throw CliError("no such directory: " + dir);
  if (!S_ISDIR(st.st_mode)) throw CliError("not a directory: " + dir);
}

void ReadSettingsIfAny(Program& p) {
  std::string bytes;
  if (ReadFileIfExists(p.data_dir, kSettingsFile, &bytes) && !bytes.empty()) {
    bytes.resize(sizeof(SettingsRecord), '\0');  // a short record reads zero-padded
    std::memcpy(&p.settings, bytes.data(), sizeof(SettingsRecord));
  } else {
    p.settings = NewSettingsRecord(p);
  }
  ApplySettings(p);
}
