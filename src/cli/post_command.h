// The post command: posts what schedule.txt makes due into the year files.
#pragma once

#include "cli/command.h"

extern const Command kPostCommand;
