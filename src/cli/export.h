// Forwards to what the budget module took from this header by its old
// name (the --categories reading, and what cli/data_access.h forwards).
// Nothing else includes it.
#pragma once

#include "cli/category_option.h"
#include "cli/data_access.h"
