// The commands' program: the directory they work on.
#include "cli/cli_program.h"

#include <sys/stat.h>

#include "cli/cli_error.h"

void RequireDirectory(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) throw CliError("no such directory: " + dir);
  if (!S_ISDIR(st.st_mode)) throw CliError("not a directory: " + dir);
}
