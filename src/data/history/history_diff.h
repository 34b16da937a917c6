// What changed between two versions of a data file, in words: the entries
// added, removed and changed in a year data file, the categories added,
// removed, renamed and recoded in a category file, and the fields changed in
// the settings record. The history command prints it for each change.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ChangeDescription {
  std::string summary;             // one line: "1 entry added", "re-sorted", "user name, colours"
  std::vector<std::string> lines;  // examples, UTF-8: "+ 03-15-96 FD        -12.34 groceries"
};

/// Compares before and after, two contents of the file named file (a
/// HistoryName). At most `examples` example lines of each kind.
ChangeDescription DescribeChange(const std::string& file, const std::string& before,
                                 const std::string& after, size_t examples = 3);
