// Runs a piece of a test as an ordinary user, for tests of files that the
// superuser would read and write whatever their modes.
#pragma once

#include <functional>
#include <string>

/// What in the directory is given to the ordinary user.
enum class GiveAway {
  kAllButHistoryFolder,  // the directory and its files; the history folder stays the superuser's
  kEverything,           // the directory and all beneath it
};

/// Runs work as itself when the test is not run by the superuser; else in
/// a child that gives the directory to "nobody" and becomes it. Empty when
/// work passed, else what went wrong (what work returned, or why it could
/// not run).
std::string AsOrdinaryUser(const std::string& dir, GiveAway give, const std::function<std::string()>& work);
