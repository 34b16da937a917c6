// The check command: verifies the year files, the settings record and the
// history, and names every problem with its record number; changes nothing.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

extern const Command kCheckCommand;

/// The problems of PERSONAL.DAT (none when it is missing or empty: the
/// program then starts it afresh).
std::vector<std::string> CheckSettings(const std::string& dir);
