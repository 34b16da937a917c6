// The operations that rewrite a year file as a whole, each with a full year
// to work on, for the kill and fault tests: the files before, a way to run
// the operation headless in any directory, and the directory's files as a
// snapshot to compare byte for byte.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/program.h"
#include "platform/console_headless.h"

/// A headless program on a directory: fixed date 03-15-1996, year 1996,
/// default colours, no settings file needed.
struct HeadlessProgram {
  explicit HeadlessProgram(const std::string& dir);
  TextScreen screen;
  HeadlessConsole console;
  FixedClock clock{"03-15-1996"};
  Program p;
};

/// Every regular file of a directory, by name, with its bytes.
using DirFiles = std::map<std::string, std::string>;
DirFiles ReadDirFiles(const std::string& dir);
/// Removes everything in dir and writes files into it.
void RestoreDirFiles(const std::string& dir, const DirFiles& files);
/// Writes files into dir over what is there, leaving every other file.
void PutBackFiles(const std::string& dir, const DirFiles& files);

enum class WholeFileOp {
  kInsert,          // InsertInOrder into 32,766 entries
  kResort,          // ResortEntries of 32,767 shuffled entries
  kDelete,          // DeleteEntry of one record of 32,767
  kRecode,          // RecodeEntries of one code among 32,767 entries
  kRemoveEntries,   // RemoveCategoryEntries of one code among 32,767 entries
  kRemoveCategory,  // RemoveCategory with its entries, from the screen
  kEditCategory,    // EditCategory giving one code among 32,767 entries a new code, from the screen
  kSortCategories,  // SortCategories of 32,767 shuffled categories
  kPlayMacro,       // PlayMacro of three entries into 32,764 entries
};

struct WholeFileCase {
  WholeFileOp op;
  std::string name;
  /// The files before the operation (year files, macro file).
  DirFiles before;
  /// Temporary files the operation may leave when it is stopped.
  std::vector<std::string> temps;
  /// Whether every entry's code has a category at every instant (the
  /// operations that change both year files).
  bool keeps_categories = false;
};

/// The case of an operation: its data is built once per call (fixed seed).
WholeFileCase MakeCase(WholeFileOp op);

/// Runs the operation to its end on the files of dir with the keys it
/// needs; a FileError (or any exception) passes out.
void RunOperation(WholeFileOp op, const std::string& dir);
/// The same on a program the caller set up (to read its screen after).
void RunOperation(WholeFileOp op, HeadlessProgram& h);

/// The year data and category file names of the year 1996.
inline constexpr const char* kDataFile = "1996BKL.DAT";
inline constexpr const char* kCategoryFile = "1996CATS.DAT";
inline constexpr const char* kMacroFile = "kill.mcr";

/// The states the year files may be in while the operation runs, oldest
/// first: for every operation the old and the new content; for the macro
/// play also each state between two of its entries; for the category
/// removal the state with the entries gone and the category not yet; for
/// the recode the states with both the old and the new code's record, the
/// entries not yet and then already recoded. Only the year files are held
/// (data, categories).
struct YearState {
  std::string data;
  std::string categories;
  bool operator==(const YearState&) const = default;
};
std::vector<YearState> ExpectedStates(const WholeFileCase& c);

YearState YearStateOf(const DirFiles& files);

/// How many entries of the state carry a code that no category has.
long EntriesWithoutCategory(const YearState& state);

/// The recode of EditCategory: record 3 (AC, "Category 2") takes code ZZ.
inline constexpr const char* kRecodeFrom = "AC";
inline constexpr const char* kRecodeTo = "ZZ";
inline constexpr const char* kRecodedName = "Category 2";
