// The keyboard, the display, the bell and the pause: what the text-mode
// machine gave the program. Two backends: the terminal (ncursesw) and a
// headless one for tests.
#pragma once

#include <optional>

#include "platform/keys.h"
#include "platform/text_screen.h"

struct Console {
  virtual ~Console() = default;
  /// Presents the screen, then waits for one key.
  virtual KeyCode ReadKey(const TextScreen& s) = 0;
  /// A key if one is waiting, without waiting. Presents the screen at most
  /// every few milliseconds, so long work can call it often.
  virtual std::optional<KeyCode> PollKey(const TextScreen& s) = 0;
  /// Presents the screen and waits up to seconds; a key ends the wait early
  /// and is consumed.
  virtual void Pause(const TextScreen& s, int seconds) = 0;
  /// Presents the screen now (used while long work runs without keys).
  virtual void Present(const TextScreen& s) = 0;
  virtual void Beep() = 0;
  /// Ends the program with an exit status, restoring the terminal first.
  [[noreturn]] virtual void EndProgram(int status) = 0;
};
