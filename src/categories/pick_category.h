// The category panel and picker: lists the year's categories a page at a time
// in the right-hand panel, and lets the user pick one, page, open help, or
// add, edit and remove categories.
#pragma once

#include <string>

#include "categories/category_list.h"
#include "base/program.h"

/// The name and mode that select panel mode.
inline constexpr const char* kPanelName = "firstscreen";
constexpr int kPanelMode = 250;

/// Panel mode (name "firstscreen", mode 250) paints the panel and returns.
/// Picker mode lets the user choose; on a pick name gets the 16-character
/// name field and code the 2-character code, otherwise both stay unchanged.
void PickCategory(Program& p, std::string& name, std::string& code, int& mode);
