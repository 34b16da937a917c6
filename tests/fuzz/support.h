// What the fuzz targets share: a headless program on a private directory
// emptied for every input, keys made from input bytes, and a way to report
// a broken property as a finding (the fuzzer then keeps the input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/program.h"
#include "platform/console_headless.h"

/// A program of the year 1996 (today 03-15-1996), default colours, on a
/// directory of its own that holds no file when it is made.
struct FuzzProgram {
  FuzzProgram();
  void Write(const std::string& name, const std::string& bytes);
  std::string Read(const std::string& name) const;
  void Keys(std::initializer_list<KeyCode> keys);
  /// Runs a screen until it returns or the keys run out; the program ending
  /// (the passcode's third failure) counts as a return.
  template <typename F>
  void Run(F&& screen) {
    try {
      screen();
    } catch (const KeysExhausted&) {
    } catch (const ProgramEnded&) {
    }
  }

  TextScreen screen;
  HeadlessConsole console;
  FixedClock clock{"03-15-1996"};
  Program p;
};

/// A key for one input byte: most bytes stand for their character (Enter,
/// Esc and Backspace among them), the highest sixteen for the cursor,
/// editing and function keys.
KeyCode KeyOfByte(uint8_t byte);
std::vector<KeyCode> KeysOfBytes(const uint8_t* data, size_t size);

/// Forty categories AA..BN named "Category 0".."Category 39".
std::string FortyCategories();
/// A small year of entries over those categories, in file order.
std::string SmallYear(int entries);

/// Reports a broken property and aborts, so the input is kept as a crash.
[[noreturn]] void Finding(const std::string& what);
