// The nearest known word to a mistyped one, for the "did you mean" of the
// command line's errors.
#pragma once

#include <string>
#include <vector>

/// The edit distance of two words: letters inserted, deleted, changed or
/// two neighbours swapped, each counting one.
size_t EditDistance(const std::string& a, const std::string& b);

/// `; did you mean "export"?` (two or three equally near: `"x" or "y"`)
/// when a known word is near the typed one: it starts with it, or differs
/// by one edit (two for words longer than three letters). Leading dashes
/// are not compared, so "-year" finds "--year". Empty when none is near.
std::string DidYouMean(const std::string& typed, const std::vector<std::string>& known);
