// A Program for the commands on their data directory: the cell screen is
// never shown and no key is read, so no terminal is needed.
#pragma once

#include <string>

#include "base/program.h"
#include "platform/clock.h"
#include "platform/console_null.h"
#include "platform/text_screen.h"

struct CliProgram {
  CliProgram(Clock& clock, const std::string& dir) : p(screen, console, clock, dir) {}
  TextScreen screen;
  NullConsole console;
  Program p;
};

/// Throws CliError unless dir is an existing directory.
void RequireDirectory(const std::string& dir);
