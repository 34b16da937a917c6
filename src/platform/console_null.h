// The console of the commands: they run without a terminal, so nothing is
// ever presented and no key is ever read. Asking for a key is a fault of
// the program, not of its input, and says so.
#pragma once

#include "platform/console.h"

struct NullConsole : Console {
  /// Throws std::logic_error: a command never waits for a key.
  KeyCode ReadKey(const TextScreen& s) override;
  /// No key is ever waiting.
  std::optional<KeyCode> PollKey(const TextScreen& s) override;
  /// Returns at once: there is no one to wait for.
  void Pause(const TextScreen& s, int seconds) override;
  void Present(const TextScreen& s) override;
  void Beep() override;
  /// Throws std::logic_error: a command ends by returning its exit status.
  [[noreturn]] void EndProgram(int status) override;
};
