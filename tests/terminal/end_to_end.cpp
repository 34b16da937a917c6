/*
 * Builds records in memory, turns them into raw file bytes for a tmux session's data directory,
 * and turns bytes read back into records, so that a test can compare whole files. The waiting
 * helpers report a timeout as false and leave the assertion to the test. QuitFromMainList expects
 * the main list to be showing, as ReachMainScreen leaves it. Rows and columns count from 1.
 */
#include "terminal/end_to_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The nearest xterm palette entries of the 16 VGA colours (the console's
// choice for 256-colour terminals).
constexpr int kXterm256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                               240, 63, 83, 87, 203, 207, 227, 231};

}  // namespace

std::vector<EntryRecord> SeededEntries() {
  const char* codes[4] = {"FD", "RE", "SA", "UT"};
  std::vector<EntryRecord> entries;
  for (int k = 1; k <= 45; ++k) {
    const int day = 46 - k;  // 45 = 02-17, 1 = 01-01
    char date[9], note[12];
    // Day 28 gives 01-28 and day 29 gives 02-01. The eight characters and the terminator fill date
    // exactly.
    std::snprintf(date, sizeof date, "%02d-%02d-96", 1 + (day - 1) / 28, 1 + (day - 1) % 28);
    std::snprintf(note, sizeof note, "entry %02d", k);
    const char* code = codes[(k - 1) % 4];
    const Money amount = k * kMoneyUnit * (std::strcmp(code, "SA") == 0 ? 1 : -1);
    entries.push_back(MakeEntry(date, code, amount, note));
  }
  return entries;
}

std::vector<CategoryRecord> SeededCategories() {
  return {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent"), MakeCategory("SA", "Salary"),
          MakeCategory("UT", "Utilities")};
}

std::string EntryBytes(const std::vector<EntryRecord>& entries) {
  std::string bytes;
  // The struct's memory is copied as it stands, so the bytes match a year file only while the
  // layout of EntryRecord is the file's layout.
  for (const EntryRecord& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  return bytes;
}

std::string CategoryBytes(const std::vector<CategoryRecord>& categories) {
  std::string bytes;
  for (const CategoryRecord& c : categories)
    bytes.append(reinterpret_cast<const char*>(&c), sizeof c);
  return bytes;
}

std::vector<EntryRecord> EntriesOf(const std::string& bytes) {
  // The division drops a partial record at the end. Fewer bytes than one record give an empty
  // list, and the copy is then skipped because data() may be null.
  std::vector<EntryRecord> entries(bytes.size() / sizeof(EntryRecord));
  if (!entries.empty())
    std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(EntryRecord));
  return entries;
}

TmuxOptions SeededYearOptions() {
  TmuxOptions options;
  options.files = {{"1996BKL.DAT", EntryBytes(SeededEntries())},
                   {"1996CATS.DAT", CategoryBytes(SeededCategories())}};
  return options;
}

bool ReachMainScreen(TmuxSession& s) {
  if (!s.WaitForText("Press any key to clear this screen")) return false;
  s.SendKeys({"Enter"});
  return s.WaitForText("records for all categories") && s.WaitForStill();
}

bool QuitFromMainList(TmuxSession& s) {
  s.SendKeys({"Escape"});
  if (!s.WaitForRow(13, 32, "Really Quit (Y/n)")) return false;
  s.SendKeys({"y"});
  // The program may still be running here; callers follow with WaitForExit.
  return true;
}

int Xterm(int dos) { return kXterm256[dos & 15]; }

::testing::AssertionResult ColoursAre(TmuxSession& s, int row, int col, int length, int fg,
                                      int bg) {
  const std::vector<CellStyle> styles = s.RowStyles(row);
  for (int c = col; c < col + length; ++c) {
    if (c < 1 || c > static_cast<int>(styles.size()))
      return ::testing::AssertionFailure() << "no cell at row " << row << ", column " << c;
    const CellStyle& cell = styles[c - 1];
    // fg is tested before it is mapped because -1 & 15 is 15, so Xterm(-1) would demand palette
    // 231 instead of skipping the check.
    if ((fg >= 0 && cell.fg != Xterm(fg)) || cell.bg != Xterm(bg))
      return ::testing::AssertionFailure()
             << "row " << row << ", column " << c << ": palette " << cell.fg << " on " << cell.bg
             << ", expected DOS " << fg << " on " << bg << " (palette "
             << (fg >= 0 ? Xterm(fg) : -1) << " on " << Xterm(bg) << ")\n"
             << s.Capture();
  }
  return ::testing::AssertionSuccess();
}

std::string ListLine(const EntryRecord& e) {
  // Small amounts only: no thousands separator is needed.
  const Money amount = std::llabs(GetAmount(e));
  char picture[32];
  // Always 14 characters for these amounts: -125000 has lost its sign above and becomes nine
  // blanks and 12.50.
  std::snprintf(picture, sizeof picture, " %13.2f", static_cast<double>(amount) / kMoneyUnit);
  return FieldText(e.date) + " $" + picture + "  " + FieldText(e.category) + "  " +
         FieldText(e.note).substr(0, 24);
}
