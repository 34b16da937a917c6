// The demo command: a new directory with a sample year (data/demo_year), a
// macro file of the monthly bills and a settings file with reminders, so
// that a new user sees every screen with data at once.
#pragma once

#include "cli/command.h"

extern const Command kDemoCommand;
