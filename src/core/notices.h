// Notices that start-up and the main loop show once: a box of a few lines
// in the information box colours, dismissed by a key. They tell the user of
// a settings file that was mended and of versions the history could not keep.
#pragma once

#include <string>
#include <vector>

#include "base/program.h"

/// A box at the middle of the screen with the title in its top frame and
/// the lines inside (each cut to fit), "Press a key..." below them; waits
/// for one key. The caller repaints its screen afterwards.
void ShowNotice(Program& p, const std::string& title, const std::vector<std::string>& lines);

/// Tells p.history_warning in a notice, the first time there is one in a
/// run; later ones are not shown again.
void TellHistoryWarning(Program& p);
