// The schedule command: the schedules of schedule.txt with each one's next date.
#pragma once

#include "cli/command.h"

extern const Command kScheduleCommand;
