// A headless program for tests: a temporary data directory, a fixed date,
// a queue of keys and the cell screen, wired into one Program.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/program.h"
#include "platform/console_headless.h"

/// A fresh directory under the system temp dir, removed with its files.
struct ScopedTempDir {
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  std::string path;
};

/// Runs a command line through sh and returns what it printed on stdout.
std::string CommandOutput(const std::string& command);

struct TestProgram {
  explicit TestProgram(const std::string& today = "03-15-1996");

  /// Queues keys for the screens to read.
  void Keys(std::initializer_list<KeyCode> keys);
  /// Queues each character of text as a key.
  void Type(const std::string& text);
  /// Runs a screen until it returns (true) or the key queue runs dry (false).
  template <typename F>
  bool Run(F&& screen) {
    try {
      screen();
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }

  /// From now on keeps a copy of the screen each time a key is asked for:
  /// screens()[k] is what the user saw before typing key k (from 0).
  void RecordScreens();
  std::vector<TextScreen> screens;

  /// Default settings and colours, the year of the date, as after start-up.
  void StartAsUsual();

  /// Writes a file's bytes in the data directory / reads them back.
  void WriteBytes(const std::string& name, const std::string& bytes);
  std::string ReadBytes(const std::string& name) const;
  bool Exists(const std::string& name) const;
  /// Writes records as the whole content of an entry or category file.
  void WriteEntries(const std::string& name, const std::vector<EntryRecord>& entries);
  void WriteCategories(const std::string& name, const std::vector<CategoryRecord>& categories);

  /// Text of a row (80 cells, byte 0 as a blank) and a piece of it.
  std::string Row(int row) const;
  std::string TextAt(int row, int col, int length) const;
  std::string Dump() const;
  const Cell& CellAt(int row, int col) const { return screen.cells[row - 1][col - 1]; }

  ScopedTempDir dir;
  TextScreen screen;
  HeadlessConsole console;
  FixedClock clock;
  Program p;
};
