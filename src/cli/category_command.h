// The category command: the categories of a year listed, added and renamed
// without the screen (category list, category add, category rename), each
// change through the history, so that undo takes it back.
#pragma once

#include "cli/command.h"

extern const Command kCategoryCommand;
