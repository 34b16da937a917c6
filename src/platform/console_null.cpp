// The console that draws nothing, for the commands.
#include "platform/console_null.h"

#include <stdexcept>
#include <string>

// Waiting for a key or ending the program throws, while polling, pausing, drawing and beeping do
// nothing and keep no state.
KeyCode NullConsole::ReadKey(const TextScreen&) {
  throw std::logic_error("a command asked for a key, and commands have no terminal");
}

std::optional<KeyCode> NullConsole::PollKey(const TextScreen&) { return std::nullopt; }

void NullConsole::Pause(const TextScreen&, int) {}

void NullConsole::Present(const TextScreen&) {}

void NullConsole::Beep() {}

// The throw keeps the [[noreturn]] promise; status survives only in the message text.
void NullConsole::EndProgram(int status) {
  throw std::logic_error("a command tried to end the program with status " + std::to_string(status));
}
