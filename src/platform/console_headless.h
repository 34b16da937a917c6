// A console without a terminal, for tests: keys come from a queue, and asking
// for a key when the queue is empty throws KeysExhausted, so a test runs a
// screen as far as its keys go and then looks at cells and files.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/console.h"

struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the key queue is empty") {}
};

/// Thrown by EndProgram in headless runs, so ends of the program are testable.
struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int status)
      : std::runtime_error("program ended with status " + std::to_string(status)), status(status) {}
  int status;
};

struct HeadlessConsole : Console {
  KeyCode ReadKey(const TextScreen& s) override;
  std::optional<KeyCode> PollKey(const TextScreen& s) override;
  /// Time passes at once; a pause takes no key, so queued keys stay for the
  /// screen that waits for them next.
  void Pause(const TextScreen& s, int seconds) override;
  void Present(const TextScreen& s) override;
  void Beep() override { ++beeps; }
  [[noreturn]] void EndProgram(int status) override { throw ProgramEnded(status); }

  std::deque<KeyCode> keys;
  /// Called with the screen each time a key is asked for, before it is taken,
  /// so a test can look at every state a screen passes through.
  std::function<void(const TextScreen&)> on_key_wait;
  /// Called with the screen at each pause.
  std::function<void(const TextScreen&)> on_pause;
  int beeps = 0;
  int pauses = 0;         // number of Pause calls
  int paused_seconds = 0; // their seconds added up
  int polls = 0;
};
