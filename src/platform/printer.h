// The printer ports LPT1 to LPT3. LEDGERWISE_LPT1 .. LEDGERWISE_LPT3 name
// what each port is: a path (a file or a device, opened for appending) or
// "|command" (the text is piped to that print command, run without a shell).
// An unset LPT1 is "|lp", the system print queue; unset LPT2 and LPT3 are not
// configured.
//
// A printout is text lines, each ended with CR LF, and ends with a line that
// holds only the form feed (character 12). Callers build the whole printout
// with OutputText (platform/cp437) and send it in one PrintToPort call.
//
// Printing never hangs: a port is opened without blocking, a port or command
// that takes no data for a while is not ready, a command that has all its
// data must end within a time or is stopped (SIGTERM, then SIGKILL), and Esc
// stops the printout the same way.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

/// How long printing may wait, and the keyboard that can stop it.
struct PrintWait {
  /// A port or command that takes no data this long is not ready.
  int stall_ms = 10000;
  /// A command that has all its data must end within this.
  int finish_ms = 30000;
  /// A command told to stop (SIGTERM) is killed (SIGKILL) after this.
  int grace_ms = 2000;
  /// Polled for Esc whenever printing waits; none: no key stops it.
  Console* console = nullptr;
  const TextScreen* screen = nullptr;
};

/// The usual waits, with this keyboard. LEDGERWISE_PRINT_TIMEOUTS, when it
/// holds three numbers "STALL,FINISH,GRACE" in milliseconds, replaces them
/// (so that tests of a port that never takes data run in a moment).
PrintWait StandardPrintWait(Console* console, const TextScreen* screen);

/// The configured value of port 1 to 3: "|command" or a path; "|lp" for an
/// unset LPT1, empty for an unset LPT2 or LPT3 or another number.
std::string PortTarget(int port);

/// Sends bytes to printer port 1 to 3. False, with err naming the port and
/// the cause, when the port is not configured or the output fails: a path
/// that cannot be opened or written, a command that cannot be started, stops
/// reading, or ends with a non-zero exit status; "LPTn is not ready" when
/// the port takes no data for wait.stall_ms; a command that does not end in
/// wait.finish_ms, and any printout stopped with Esc, is stopped and said so.
bool PrintToPort(int port, const std::string& bytes, const PrintWait& wait, std::string* err);

/// The same with StandardPrintWait and no keyboard.
bool PrintToPort(int port, const std::string& bytes, std::string* err);
