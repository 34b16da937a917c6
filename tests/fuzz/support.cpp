/*
 * Gives a fuzz target a program to drive, files to feed it and a way to fail. One temporary
 * directory serves the whole process: building a FuzzProgram empties it, Write and Read then work
 * inside it, and the exit handler deletes it. Input bytes become key codes that wait in the
 * console's queue, while the two file builders return raw record bytes ready for Write. Finding
 * ends the process by abort, which runs no exit handlers, so the directory then stays behind.
 */
#include "fuzz/support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/ordering.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/keys.h"

namespace {

namespace fs = std::filesystem;

/// The directory of this process, made on first use and removed at exit
/// (the name is never freed, so the exit handler can still read it).
const std::string& FuzzDir() {
  static const std::string* dir = [] {
    auto* pattern = new std::string((fs::temp_directory_path() / "ledgerwise-fuzz-XXXXXX").string());
    // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds
    // the real path.
    if (mkdtemp(pattern->data()) == nullptr) Finding("cannot make a temporary directory");
    std::atexit([] {
      // The error code overload keeps a failed removal from throwing out of the exit handler.
      std::error_code ignored;
      fs::remove_all(FuzzDir(), ignored);
    });
    return pattern;
  }();
  return *dir;
}

const std::string& EmptiedFuzzDir() {
  const std::string& dir = FuzzDir();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  return dir;
}

}  // namespace

// The program is declared last in the struct, so the screen, console and clock it refers to are
// built first.
FuzzProgram::FuzzProgram() : p(screen, console, clock, EmptiedFuzzDir()) {
  SetDefaultColors(p);
  SetDataYear(p, "1996");
}

void FuzzProgram::Write(const std::string& name, const std::string& bytes) {
  std::ofstream out(p.data_dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FuzzProgram::Read(const std::string& name) const {
  std::ifstream in(p.data_dir + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void FuzzProgram::Keys(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) console.keys.push_back(k);
}

KeyCode KeyOfByte(uint8_t byte) {
  static constexpr KeyCode kSpecial[16] = {kKeyHome, kKeyUp,   kKeyPgUp, kKeyLeft, kKeyRight, kKeyEnd,
                                           kKeyDown, kKeyPgDn, kKeyIns,  kKeyDel,  kKeyF1,    kKeyF2,
                                           kKeyF3,   kKeyF5,   kKeyF9,   kKeyF10};
  // Byte 240 gives kKeyHome and 255 gives kKeyF10.
  return byte >= 240 ? kSpecial[byte - 240] : static_cast<KeyCode>(byte);
}

std::vector<KeyCode> KeysOfBytes(const uint8_t* data, size_t size) {
  std::vector<KeyCode> keys;
  for (size_t i = 0; i < size; ++i) keys.push_back(KeyOfByte(data[i]));
  return keys;
}

std::string FortyCategories() {
  std::string bytes;
  for (int i = 0; i < 40; ++i) {
    // For i = 25 the code is AZ, for 26 BA and for 39 BN.
    const std::string code = {static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)};
    CategoryRecord c = MakeCategory(code, "Category " + std::to_string(i));
    bytes.append(reinterpret_cast<const char*>(&c), sizeof c);
  }
  return bytes;
}

std::string SmallYear(int entries) {
  std::vector<EntryRecord> year;
  for (int i = 0; i < entries; ++i) {
    char date[9];
    // Days stay within 1 to 28, so each date exists: i = 13 gives 11-15-96.
    std::snprintf(date, sizeof date, "%02d-%02d-96", 12 - i % 12, 28 - i % 28);
    const std::string code = {'A', static_cast<char>('A' + i % 26)};
    year.push_back(
        MakeEntry(date, code, (i % 3 == 0 ? 1 : -1) * 12345 * (i + 1), "note " + std::to_string(i)));
  }
  // Highest key first; the stable sort leaves entries with equal keys in the order they were made.
  std::stable_sort(year.begin(), year.end(), [](const EntryRecord& a, const EntryRecord& b) {
    return SortKeyOf(a) > SortKeyOf(b);
  });
  return std::string(reinterpret_cast<const char*>(year.data()), year.size() * sizeof(EntryRecord));
}

void Finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::abort();
}
