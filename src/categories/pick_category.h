// The category panel and picker: lists the year's categories a page at a time
// in the right-hand panel, and lets the user pick one, page, open help, or
// add, edit and remove categories.
#pragma once

#include <string>

#include "base/program.h"
#include "categories/category_list.h"

/// Paints the panel: the first page of the year's categories as a passive
/// list in a single frame, beside the main list and the report parameters.
/// Reads no key.
void ShowCategoryPanel(Program& p);

/// The category chooser. On a pick, name gets the 16-character name field
/// and code the 2-character code; after Esc, or after the category was
/// edited or removed from here, both stay as they came in.
void PickCategory(Program& p, std::string& name, std::string& code);

