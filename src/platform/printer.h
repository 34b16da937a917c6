// The printer ports LPT1 to LPT3. LEDGERWISE_LPT1 .. LEDGERWISE_LPT3 name
// what each port is: a path (a file or a device, opened for appending) or
// "|command" (the text is piped to that print command, run without a shell).
// An unset LPT1 is "|lp", the system print queue; unset LPT2 and LPT3 are not
// configured.
//
// A printout is text lines, each ended with CR LF, and ends with a line that
// holds only the form feed (character 12). Callers build the whole printout
// with OutputText (platform/cp437) and send it in one PrintToPort call.
#pragma once

#include <string>
#include <vector>

/// Sends bytes to printer port 1 to 3. False, with err naming the port and
/// the cause, when the port is not configured or the output fails: a path
/// that cannot be opened or written, a command that cannot be started, stops
/// reading, or ends with a non-zero exit status.
bool PrintToPort(int port, const std::string& bytes, std::string* err);
