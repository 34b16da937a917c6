/*
 * Builds the starting files of each operation that rewrites a whole file, runs the operation with
 * its answers already queued as keys, and works out which contents of the two year files are
 * legitimate along the way. MakeCase gives the files and temporary names, RestoreDirFiles lays the
 * files down, and RunOperation does the work in a new program on that directory. ExpectedStates
 * repeats an operation step by step to list the states it passes through, from the old files to
 * the new. Contents are compared byte for byte, so the generators use fixed seeds and give the
 * same records on every call.
 */
#include "reliability/whole_file_ops.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "categories/category_maintenance.h"
#include "data/ordering.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "entries/edit_entry.h"
#include "entries/macros.h"
#include "entries/ordering_screens.h"
#include "platform/keys.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFullYear = 32767;
constexpr long kDeletedRecord = 12345;
// Must stay the code that CodeOf gives for 3, because RunOperation passes it together with the
// name "Category 3".
constexpr const char* kRemovedCode = "AD";

// The three entries of the macro, each a code, an amount and a note line.
constexpr const char* kMacroText =
    "' monthly bills\r\n"
    "AB\r\n-12.34\r\nrent\r\n"
    "\r\n"
    "CD\r\n1500\r\nsalary\r\n"
    "EF\r\n-7.5\r\ngroceries\r\n";
// Must match the number of entries in kMacroText: it sets the room left in the starting year and
// the size of the expected list in ExpectedStates.
constexpr int kMacroEntries = 3;

// Counts in base 26 with A as zero: 0 gives AA, 3 gives AD, 27 gives BB and 39, the last of the
// forty, BN.
std::string CodeOf(int i) {
  return std::string{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)};
}

std::vector<CategoryRecord> FortyCategories() {
  std::vector<CategoryRecord> cats;
  for (int i = 0; i < 40; ++i) cats.push_back(MakeCategory(CodeOf(i), "Category " + std::to_string(i)));
  return cats;
}

std::string Bytes(const void* data, size_t size) {
  return std::string(static_cast<const char*>(data), size);
}
// The records' memory image is taken as the file's content, with no header or separator, so record
// i starts at i * sizeof(Record).
template <typename Record>
std::string Bytes(const std::vector<Record>& records) {
  return Bytes(records.data(), records.size() * sizeof(Record));
}

/// n entries of the year 1996 over the forty categories, in file order
/// (descending key) unless shuffled.
std::vector<EntryRecord> Year(long n, bool ordered) {
  // The seed is fixed and the generator local, so each call with the same arguments yields the
  // same year, whatever ran before it.
  std::mt19937 rng(1996);
  std::uniform_int_distribution<int> month(1, 12), day(1, 28), code(0, 39);
  std::uniform_int_distribution<long> cents(-5000000, 5000000);
  std::vector<EntryRecord> entries;
  entries.reserve(static_cast<size_t>(n));
  char date[9];
  for (long i = 0; i < n; ++i) {
    std::snprintf(date, sizeof date, "%02d-%02d-96", month(rng), day(rng));
    // Amounts are held in ten-thousandths, hence cents times 100: -1234 cents becomes -123400,
    // which is -12.34.
    entries.push_back(
        MakeEntry(date, CodeOf(code(rng)), cents(rng) * 100, "entry " + std::to_string(i)));
  }
  if (ordered)
    std::stable_sort(entries.begin(), entries.end(), [](const EntryRecord& a, const EntryRecord& b) {
      // Descending order; the stable sort leaves entries with equal keys in the order they were
      // generated.
      return SortKeyOf(a) > SortKeyOf(b);
    });
  return entries;
}

// Two letters out of 52 give only 2704 codes, so a full file is bound to repeat some; the numbered
// names still tell such records apart.
std::vector<CategoryRecord> ShuffledCategories(long n) {
  std::mt19937 rng(1997);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
  std::vector<CategoryRecord> cats;
  for (long i = 0; i < n; ++i)
    cats.push_back(
        MakeCategory(std::string{letters[pick(rng)], letters[pick(rng)]}, "name " + std::to_string(i)));
  return cats;
}

// Keys go to the end of the console's queue and must be there before the operation starts, in the
// order of its questions.
void Queue(HeadlessProgram& h, std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) h.console.keys.push_back(k);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

HeadlessProgram::HeadlessProgram(const std::string& dir) : p(screen, console, clock, dir) {
  SetDefaultColors(p);
  SetDataYear(p, "1996");
}

// Takes in leftover temporary files too, which is how a caller can notice an unexpected name;
// subdirectories are passed over.
DirFiles ReadDirFiles(const std::string& dir) {
  DirFiles files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

// Empties the directory first, so no leftover of an earlier run reaches the next one.
void RestoreDirFiles(const std::string& dir, const DirFiles& files) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  PutBackFiles(dir, files);
}

// Overwrites only the named files and leaves all others in place, so that a rerun after a kill
// meets the temporary files the kill left.
void PutBackFiles(const std::string& dir, const DirFiles& files) {
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
  }
}

// The names in temps serve twice: their appearance times the kills, and a file found afterwards
// that is in neither before nor temps counts as unexpected.
WholeFileCase MakeCase(WholeFileOp op) {
  WholeFileCase c{op, "", {}, {}};
  const std::string cats = Bytes(FortyCategories());
  switch (op) {
    case WholeFileOp::kInsert:
      c.name = "InsertInOrder";
      // One record short of a full year, so the inserted entry still has room.
      c.before = {{kDataFile, Bytes(Year(kFullYear - 1, true))}, {kCategoryFile, cats}};
      c.temps = {kOrderTemp};
      break;
    case WholeFileOp::kResort:
      c.name = "ResortEntries";
      c.before = {{kDataFile, Bytes(Year(kFullYear, false))}, {kCategoryFile, cats}};
      c.temps = {kOrderTemp};
      break;
    case WholeFileOp::kDelete:
      c.name = "DeleteEntry";
      c.before = {{kDataFile, Bytes(Year(kFullYear, true))}, {kCategoryFile, cats}};
      c.temps = {kDeleteTemp};
      break;
    case WholeFileOp::kRecode:
      c.name = "RecodeEntries";
      c.before = {{kDataFile, Bytes(Year(kFullYear, true))}, {kCategoryFile, cats}};
      c.temps = {kOrderTemp};
      break;
    case WholeFileOp::kRemoveEntries:
      c.name = "RemoveCategoryEntries";
      c.before = {{kDataFile, Bytes(Year(kFullYear, true))}, {kCategoryFile, cats}};
      c.temps = {kRemoveEntriesTemp};
      break;
    case WholeFileOp::kRemoveCategory:
      c.name = "RemoveCategory";
      c.before = {{kDataFile, Bytes(Year(kFullYear, true))}, {kCategoryFile, cats}};
      c.temps = {kRemoveCategoryTemp, kRemoveEntriesTemp};
      c.keeps_categories = true;
      break;
    case WholeFileOp::kEditCategory:
      c.name = "EditCategory";
      c.before = {{kDataFile, Bytes(Year(kFullYear, true))}, {kCategoryFile, cats}};
      c.temps = {kOrderTemp};
      c.keeps_categories = true;
      break;
    case WholeFileOp::kSortCategories:
      c.name = "SortCategories";
      // Here the category file is the one rewritten, so it is the full one and the year stays
      // small.
      c.before = {{kDataFile, Bytes(Year(100, true))},
                  {kCategoryFile, Bytes(ShuffledCategories(kFullYear))}};
      c.temps = {kOrderTemp};
      break;
    case WholeFileOp::kPlayMacro:
      c.name = "PlayMacro";
      // Starts at 32764 entries, so the three of the macro bring the year to exactly 32767.
      c.before = {{kDataFile, Bytes(Year(kFullYear - kMacroEntries, true))},
                  {kCategoryFile, cats},
                  {kMacroFile, kMacroText}};
      c.temps = {kOrderTemp, kMacroStore};
      break;
  }
  return c;
}

void RunOperation(WholeFileOp op, HeadlessProgram& h) {
  Program& p = h.p;
  switch (op) {
    case WholeFileOp::kInsert:
      p.EntryBuffer = MakeEntry("06-15-96", "KK", -123400, "inserted by the kill test");
      // A refused insert would leave the old file, which looks like an early kill, so it is raised
      // as an error instead.
      if (!InsertInOrder(p)) throw std::runtime_error("the insert was refused");
      break;
    case WholeFileOp::kResort:
      ResortEntries(p);
      break;
    case WholeFileOp::kDelete:
      Queue(h, {'y'});
      DeleteEntry(p, kDeletedRecord);
      break;
    case WholeFileOp::kRecode:
      RecodeEntries(p, kRecodedName, kRecodeFrom, kRecodedName, kRecodeTo);
      break;
    case WholeFileOp::kEditCategory:
      // The third category of the list, its name kept, ZZ typed over its code.
      Queue(h, {kKeyDown, kKeyDown, kKeyEnter, kKeyEnter, 'z', 'z', kKeyEnter});
      // The keys must make the same change as the kRecode constants, from which ExpectedStates
      // builds the states in between.
      EditCategory(p);
      break;
    case WholeFileOp::kRemoveEntries:
      RemoveCategoryEntries(p, "Category 3", kRemovedCode);
      break;
    case WholeFileOp::kRemoveCategory:
      // The first category of the list, then its entries after both questions.
      Queue(h, {kKeyEnter, 'y', 'y'});
      RemoveCategory(p);
      break;
    case WholeFileOp::kSortCategories:
      SortCategories(p);
      break;
    case WholeFileOp::kPlayMacro:
      Queue(h, {kKeyEnter, 'y'});  // today's date for every entry, then go on
      PlayMacro(p, kMacroFile);
      break;
  }
}

// A new program for each run, so nothing held in memory by an earlier one carries over.
void RunOperation(WholeFileOp op, const std::string& dir) {
  HeadlessProgram h(dir);
  RunOperation(op, h);
}

// A missing file yields an empty string, so it can't pass for a file with content. Macro and
// temporary files are left out of the comparison.
YearState YearStateOf(const DirFiles& files) {
  YearState s;
  if (auto it = files.find(kDataFile); it != files.end()) s.data = it->second;
  if (auto it = files.find(kCategoryFile); it != files.end()) s.categories = it->second;
  return s;
}

// The first state is the old files and the last the new ones; callers rely on that order. An
// operation with one replace gives two states, RemoveCategory three, EditCategory and PlayMacro
// four.
std::vector<YearState> ExpectedStates(const WholeFileCase& c) {
  ScopedTempDir dir;
  std::vector<YearState> states = {YearStateOf(c.before)};
  if (c.op == WholeFileOp::kPlayMacro) {
    // One state after each entry, put in as the play puts it in.
    RestoreDirFiles(dir.path, c.before);
    HeadlessProgram h(dir.path);
    // The entries of kMacroText as the play should store them: 1500 becomes 15000000, and the date
    // must be the one the headless clock gives as today.
    const EntryRecord macro[kMacroEntries] = {MakeEntry("03-15-96", "AB", -123400, "rent"),
                                              MakeEntry("03-15-96", "CD", 15000000, "salary"),
                                              MakeEntry("03-15-96", "EF", -75000, "groceries")};
    for (const EntryRecord& e : macro) {
      h.p.EntryBuffer = e;
      InsertInOrder(h.p);
      states.push_back(YearStateOf(ReadDirFiles(dir.path)));
    }
  } else if (c.op == WholeFileOp::kRemoveCategory) {
    // The entries go first; the category record follows.
    RestoreDirFiles(dir.path, c.before);
    HeadlessProgram h(dir.path);
    // Must be the record that RunOperation picks by pressing Enter on the first line of the list.
    const CategoryRecord first = LoadCategories(h.p, kCategoryFile).front();
    RemoveCategoryEntries(h.p, FieldText(first.name), FieldText(first.code));
    states.push_back(YearStateOf(ReadDirFiles(dir.path)));
  } else if (c.op == WholeFileOp::kEditCategory) {
    // The new code's record joins the old one, the entries take the new
    // code, and only then does the old record go.
    RestoreDirFiles(dir.path, c.before);
    HeadlessProgram h(dir.path);
    std::vector<CategoryRecord> both = LoadCategories(h.p, kCategoryFile);
    both.push_back(MakeCategory(kRecodeTo, kRecodedName));
    SortCategoryRecords(both);
    SaveCategories(h.p, kCategoryFile, both);
    states.push_back(YearStateOf(ReadDirFiles(dir.path)));
    RecodeEntries(h.p, kRecodedName, kRecodeFrom, kRecodedName, kRecodeTo);
    states.push_back(YearStateOf(ReadDirFiles(dir.path)));
  }
  // The real operation runs from the old files again, so its result is independent of the steps
  // imitated above.
  RestoreDirFiles(dir.path, c.before);
  RunOperation(c.op, dir.path);
  const YearState last = YearStateOf(ReadDirFiles(dir.path));
  if (c.op == WholeFileOp::kPlayMacro && last != states.back())
    throw std::runtime_error("the macro play did not put in its entries one by one");
  // For a macro the last imitated step is already the end state; adding it again would make the
  // final state look like one in between.
  if (last == states.back()) return states;
  states.push_back(last);
  return states;
}

// Codes are compared as raw bytes: the first two of a category record against bytes 8 and 9 of an
// entry, so an entry starting 06-15-96AB needs a category AB. A trailing piece shorter than a
// record is not counted, and with no categories every entry counts.
long EntriesWithoutCategory(const YearState& state) {
  std::set<std::string> codes;
  for (size_t at = 0; at + sizeof(CategoryRecord) <= state.categories.size(); at += sizeof(CategoryRecord))
    codes.insert(state.categories.substr(at, 2));
  long without = 0;
  for (size_t at = 0; at + sizeof(EntryRecord) <= state.data.size(); at += sizeof(EntryRecord))
    without += codes.count(state.data.substr(at + 8, 2)) == 0;
  return without;
}
