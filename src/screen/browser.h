// The file browser: shows a text file one window of lines at a time, its
// first line as a heading, pages and scrolls through it, and prints it on a
// printer port.
#pragma once

#include <string>

#include "base/program.h"

/// Shows file_name (found in the data directory first, then among the
/// installed documents) with page_length lines per window until Esc.
void BrowseFile(Program& p, const std::string& file_name, int page_length);

/// Where a document of the program is: the data directory's copy if there
/// is one, else the installed copy, else the name as given.
std::string FindDocument(const Program& p, const std::string& file_name);
