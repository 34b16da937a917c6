// The headless console: keys from a queue, no terminal.
#include "platform/console_headless.h"

// Serves keys from the front of a queue and tallies polls and pauses without waiting; on_key_wait
// runs before the empty check, so it can still queue a key.
KeyCode HeadlessConsole::ReadKey(const TextScreen& s) {
  if (on_key_wait) on_key_wait(s);
  if (keys.empty()) throw KeysExhausted();
  KeyCode k = keys.front();
  keys.pop_front();
  return k;
}

std::optional<KeyCode> HeadlessConsole::PollKey(const TextScreen&) {
  ++polls;
  // Unlike in ReadKey, an empty queue is an ordinary answer here.
  if (keys.empty()) return std::nullopt;
  KeyCode k = keys.front();
  keys.pop_front();
  return k;
}

void HeadlessConsole::Pause(const TextScreen& s, int seconds) {
  if (on_pause) on_pause(s);
  ++pauses;
  paused_seconds += seconds;
}

void HeadlessConsole::Present(const TextScreen&) {}
