/*
 * Sets up a program for a test with its own screen, console, clock and temporary directory, and
 * gives the test ways to drive and inspect it. Keys are queued on the console in advance, files
 * are written and read by name inside the directory, and the screen is read back as text. The
 * directory is removed with its contents when its owner is destroyed.
 */
#include "support/test_program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"

ScopedTempDir::ScopedTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ledgerwise-XXXXXX").string();
  // mkdtemp replaces the six X's in the string itself, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  path = pattern;
}

ScopedTempDir::~ScopedTempDir() {
  // With an error code remove_all reports failure instead of throwing, which in a destructor would
  // end the test run.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string CommandOutput(const std::string& command) {
  FILE* out = popen(command.c_str(), "r");
  if (!out) throw std::runtime_error("cannot run " + command);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, out)) text += buf;
  pclose(out);
  return text;
}

TestProgram::TestProgram(const std::string& today)
    : clock(today), p(screen, console, clock, dir.path) {
  SetDefaultColors(p);
  // The year is the four characters from offset 6: "03-15-1996" gives "1996".
  SetDataYear(p, today.substr(6, 4));
}

void TestProgram::Keys(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) console.keys.push_back(k);
}

void TestProgram::Type(const std::string& text) {
  // Without the cast, a byte such as 0xE9 would become a negative key code where char is signed.
  for (char c : text) console.keys.push_back(static_cast<unsigned char>(c));
}

void TestProgram::RecordScreens() {
  // Keeps a copy of the screen at each call, since later drawing changes the original. The
  // callback holds this, so the object must stay in place.
  console.on_key_wait = [this](const TextScreen& s) { screens.push_back(s); };
}

void TestProgram::StartAsUsual() {
  LoadSettings(p);
  ApplySettings(p);
}

void TestProgram::WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(dir.path + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestProgram::ReadBytes(const std::string& name) const {
  std::ifstream in(dir.path + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TestProgram::Exists(const std::string& name) const {
  return std::filesystem::exists(dir.path + "/" + name);
}

void TestProgram::WriteEntries(const std::string& name, const std::vector<EntryRecord>& entries) {
  WriteBytes(name, FileBytes(entries));
}

void TestProgram::WriteCategories(const std::string& name,
                                  const std::vector<CategoryRecord>& categories) {
  WriteBytes(name, FileBytes(categories));
}

std::string TestProgram::Row(int row) const {
  std::string text = RowText(screen, row);
  // Zero cells become blanks, so expected texts can be written with plain spaces.
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

std::string TestProgram::TextAt(int row, int col, int length) const {
  // Columns count from 1. A length past the end of the row gives a shorter text, not an error.
  return Row(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length));
}

std::string TestProgram::Dump() const { return DumpScreen(screen); }
