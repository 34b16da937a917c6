// What one run of the command line gives every command: its streams, the
// clock, the data directory and the command table as parsed (for help and
// completion).
#pragma once

#include <ostream>
#include <string>

#include "platform/clock.h"

namespace CLI {
class App;
}

struct CliContext {
  std::ostream& out;
  std::ostream& err;
  Clock& clock;
  std::string dir = ".";          // --dir, or the current directory
  const CLI::App* app = nullptr;  // the parsed command line, its commands below it
};
