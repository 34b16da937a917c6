// The due queue: the occurrences of the schedules of schedule.txt that are
// due, in an information box after the passcode and the reminders, and on
// Alt-S from the main list. Enter posts them all, R goes through them one
// at a time (Y post, N skip for good, E edit the amount and the note and
// post, L later), Esc leaves them for the next start. Without a
// schedule.txt nothing of it is shown.
#pragma once

#include "base/program.h"

/// Whether a due box is shown: at start-up only when something is due;
/// from the main list's key also when nothing is (to say so).
enum class DueAsk { kWhenDue, kAlways };

/// Reads the schedules, and when they are in order and something is due
/// (or ask is kAlways) shows the due box and does what its keys say. A
/// schedule.txt with errors shows them in a notice instead. The caller
/// repaints its screen afterwards.
void ShowDueQueue(Program& p, DueAsk ask);
