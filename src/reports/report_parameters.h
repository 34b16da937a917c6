// The report screen: four short dialogues choose the categories (all, or a
// list picked one at a time), the month range, the kind (summary or full)
// and the destination of a report, hand them to the report builder and clear
// away the scratch files afterwards. Also the report's own category picker.
#pragma once

#include <string>

#include "base/program.h"

/// The report screen opened with F4 from the main entry list; returns after
/// the report, or at once when the user backs out with Esc.
void ReportParameters(Program& p);

/// A plain pager over the year's categories that returns one pick. On Enter
/// on a category, code gets its 2-character code and name its 16-character
/// name, and the result is true; on Esc both are left as they were.
bool PickReportCategory(Program& p, std::string& code, std::string& name);
